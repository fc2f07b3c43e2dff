// The splash: the hand-over to MyApp at 2600 ms, the text animation 150 ms
// after the logo's, nothing running once the page is gone, the logo block's
// size, and the fade when animations run.

#include "ShellTestSupport.h"

#include "MainMenu.h"
#include "Splash.h"
#include "UI/AppScope.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

// Runs the splash against a scheduler the tests advance by hand, so each time limit is checked one
// millisecond short and then on the mark. Every test gets a new fixture and context from init,
// builds its own SplashScreen from that context, and lets the splash go before cleanup. Signal
// spies count the hand-overs and animation starts. What finishes through the event loop instead
// (the old page's removal, window exposure, the fade) is waited for in real time.
class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void handsOverToMyAppAfter2600ms();
    void waitsForTheSessionRestore_data();
    void waitsForTheSessionRestore();
    void textAnimationStartsAfterTheLogo();
    void nothingRunsOnceThePageIsGone();
    void logoBlockFollowsTheWidth();
    void ringStaysClearOfTheName_data();
    void ringStaysClearOfTheName();
    void fadeTakesOneSecond();
    void handsOverInTheStoredTheme();

private:
    // Declared before the context made from it, so that members destroyed in reverse order let the
    // context go first.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<ShellContext> m_context;
};

void TestSplash::init()
{
    m_fixture = std::make_unique<ShellFixture>();
    m_context = m_fixture->makeContext();
}

void TestSplash::cleanup()
{
    // Same order as the members' own destruction: the context goes while the fixture that made it
    // still exists.
    m_context.reset();
    m_fixture.reset();
}

void TestSplash::handsOverToMyAppAfter2600ms()
{
    SplashScreen splash(*m_context);
    splash.resize(800, 600);
    splash.show();
    QSignalSpy handedOver(&splash, &SplashScreen::handedOver);
    QVERIFY(splash.splashPage());
    // 2599 ms and then 1 ms more: an early hand-over fails the first count, a late one the second.
    m_fixture->scheduler->advance(2599);
    QCOMPARE(handedOver.size(), 0);
    QVERIFY(!splash.myApp());
    QVERIFY(splash.splashPage());
    m_fixture->scheduler->advance(1);
    QCOMPARE(handedOver.size(), 1);
    QVERIFY(splash.myApp());
    QCOMPARE(splash.myApp()->geometry(), splash.rect());
    // MyApp is there as soon as advance returns, but the old page may go only once events run, so
    // this check is retried.
    QTRY_VERIFY(!splash.splashPage());
    QVERIFY(splash.myApp()->isVisible());
    // Only once.
    m_fixture->scheduler->advance(10000);
    QCOMPARE(handedOver.size(), 1);
}

void TestSplash::waitsForTheSessionRestore_data()
{
    QTest::addColumn<int>("releasedAt");  // ms after the splash starts
    QTest::addColumn<int>("handedOverAt");
    QTest::newRow("restored before the hand-over time") << 1000 << 2600;
    QTest::newRow("restored after it") << 4000 << 4000;
}

// Start-up restores the session behind the splash: MyApp, which reads the
// session, is built only once that is done, and never before 2600 ms.
void TestSplash::waitsForTheSessionRestore()
{
    QFETCH(int, releasedAt);
    QFETCH(int, handedOverAt);
    // Held before the splash exists, so no hand-over can slip through ahead of the hold.
    m_context->holdHandOver();
    SplashScreen splash(*m_context);
    splash.resize(800, 600);
    splash.show();
    QSignalSpy handedOver(&splash, &SplashScreen::handedOver);
    int now = 0;
    // Row one advances 999 + 1, releases at 1000, then advances 1599 + 1 to reach 2600. Row two
    // advances 3999 + 1 and releases at 4000; its second pass finds no time left to advance.
    for (const int at : {releasedAt, handedOverAt}) {
        if (at > now) {
            m_fixture->scheduler->advance(at - 1 - now);
            QCOMPARE(handedOver.size(), 0);
            QVERIFY(!splash.myApp());
            m_fixture->scheduler->advance(1);
            now = at;
        }
        // With both times at 4000 this holds on both passes, so the release is called twice and
        // must still give one hand-over. The count below is compared without running events, so
        // the signal has to come from within the release itself.
        if (at == releasedAt)
            m_context->releaseHandOver();
    }
    QCOMPARE(handedOver.size(), 1);
    QVERIFY(splash.myApp());
    QTRY_VERIFY(!splash.splashPage());
    m_fixture->scheduler->advance(10000);
    QCOMPARE(handedOver.size(), 1);
}

void TestSplash::textAnimationStartsAfterTheLogo()
{
    SplashScreen splash(*m_context);
    // The splash is not shown in this test: the page and its text delay must already be running
    // from construction.
    SplashPage* page = splash.splashPage();
    // With animations off the logo has landed at once; the text waits 150 ms.
    QCOMPARE(page->logoScale(), 1.0);
    QCOMPARE(page->logoOpacity(), 1.0);
    QVERIFY(!page->textStarted());
    m_fixture->scheduler->advance(149);
    QVERIFY(!page->textStarted());
    m_fixture->scheduler->advance(1);
    QVERIFY(page->textStarted());
    QCOMPARE(page->textOpacity(), 1.0);
    QCOMPARE(page->textSlide(), 0.0);
}

void TestSplash::nothingRunsOnceThePageIsGone()
{
    auto splash = std::make_unique<SplashScreen>(*m_context);
    // A QPointer turns null when the page is destroyed, so it can be tested after the splash has
    // gone.
    QPointer<SplashPage> page = splash->splashPage();
    QSignalSpy handedOver(splash.get(), &SplashScreen::handedOver);
    QSignalSpy text(page.data(), &SplashPage::textAnimationStarted);
    splash.reset();
    QVERIFY(page.isNull());
    // Checked before time moves on, since advancing could run a leftover task and hide it.
    QCOMPARE(m_fixture->scheduler->pendingCount(), 0);
    m_fixture->scheduler->advance(5000);
    QCOMPARE(handedOver.size(), 0);
    QCOMPARE(text.size(), 0);
    QVERIFY(!MyApp::navigatorKey.currentState());
}

void TestSplash::logoBlockFollowsTheWidth()
{
    SplashScreen splash(*m_context);
    splash.resize(1000, 800);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // 1000 px wide gives 420 + 40 = 460; at 500 px it is 210 + 40 = 250.
    QCOMPARE(splash.splashPage()->logoBlock().width(), 1000 * 0.42 + 40);
    splash.resize(500, 800);
    QTRY_COMPARE(splash.splashPage()->logoBlock().width(), 500 * 0.42 + 40);
    QCOMPARE(splash.splashPage()->logoBlock().center().x(), 250.0);
    // The pulse stays within its range.
    QVERIFY(splash.splashPage()->pulse() >= 0.08 && splash.splashPage()->pulse() <= 0.22);
}

void TestSplash::ringStaysClearOfTheName_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("500x800") << QSize(500, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TestSplash::ringStaysClearOfTheName()
{
    QFETCH(QSize, size);
    SplashScreen splash(*m_context);
    splash.resize(size);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    const SplashPage* page = splash.splashPage();
    // The positions below are computed from the requested size, so a window given another size
    // fails here first.
    QCOMPARE(page->size(), size);
    const QRectF ring = page->ringRect();
    // For 1280x720 the ring ends at 672 and is centred on 640.
    QCOMPARE(ring.bottom(), size.height() - 48.0);
    QCOMPARE(ring.center().x(), size.width() / 2.0);
    // y grows downwards: from the top come logo, text and ring, without touching.
    QVERIFY(page->textBlock().bottom() < ring.top());
    QVERIFY(page->logoBlock().bottom() < page->textBlock().top());
    QVERIFY(page->logoBlock().top() >= 0);
}

void TestSplash::fadeTakesOneSecond()
{
    animation::setDurationScale(0.1);  // the one-second fade in 100 ms
    SplashScreen splash(*m_context);
    splash.resize(400, 300);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QSignalSpy finished(&splash, &SplashScreen::transitionFinished);
    // The shorter animation scale leaves the hand-over time alone; only the fade after it runs in
    // real time.
    m_fixture->scheduler->advance(2600);
    QVERIFY(splash.myApp());
    QVERIFY(splash.isTransitionRunning());
    QVERIFY(splash.splashPage());  // still under the fading page
    QVERIFY(finished.wait(2000));
    QTRY_VERIFY(!splash.splashPage());
    QVERIFY(!splash.isTransitionRunning());
}

// The fade shows the stored dark theme from its first frame on, not a light
// page that turns dark when the preferences arrive.
void TestSplash::handsOverInTheStoredTheme()
{
    // Stored before the splash is built, so the preference is in place when MyApp is made.
    services().preferences().setValue(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    SplashScreen splash(*m_context);
    splash.resize(400, 300);
    splash.show();
    m_fixture->scheduler->advance(SplashScreen::kHandOverMs);
    QVERIFY(splash.myApp());
    QVERIFY(splash.myApp()->scope()->theme().isDark());
    const QImage picture = splash.myApp()->grab().toImage();
    qint64 gray = 0;
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4)
            gray += qGray(picture.pixel(x, y));
    }
    // Rounded up to match the loops, which start at 0 and step by 4: a height of 10 is sampled at
    // 0, 4 and 8, and 13 / 4 gives 3. The picture's own size is used because a grab can have more
    // pixels than the widget's 400x300 on a scaled display.
    const qint64 samples = qint64((picture.height() + 3) / 4) * ((picture.width() + 3) / 4);
    // qGray runs from 0 (black) to 255 (white), so a mostly light page averages well above 96.
    QVERIFY2(gray / samples < 96, qPrintable(QString::number(gray / samples)));
}

VELMORA_TEST_MAIN(TestSplash)
#include "tst_splash.moc"
