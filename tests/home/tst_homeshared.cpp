// The pieces every list screen shares, against the local school server: the
// network picture and its caches, the scroll-bar adaptor driving a real
// provider's further pages, pull to refresh, the loading strip and shine,
// the screen registry and the picture flight.

#include "HomeTestSupport.h"
#include "TestMain.h"

#include "Providers/News_Provider.h"
#include "Providers/ScrollController.h"
#include "UI/Design/ProgressRing.h"
#include "UI/HeroFlight.h"
#include "UI/MyCustomScrollBehavior.h"
#include "Widget/LoadingStrip.h"
#include "Widget/LottieWidget.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/Shimmer.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QScroller>
#include <QBuffer>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

namespace homeshared_test {

// What the test class uses besides its fixture; a base class rather than
// free functions so the names stay out of the folder's other test files.
struct Tools {
    // The path by which the paging tests pick the news queries out of the requests the server has
    // recorded.
    static inline const QString kNewsPath = QStringLiteral("API/News_show.php");

    // The relative path has two uses: urlOf() turns it into an address on the test server, and
    // sourcePicture() reads the same file from the source tree. That is what lets a test compare
    // the downloaded picture with its original.
    static QString newsFile(int number)
    {
        return QStringLiteral("uploads/News/news-%1.jpg").arg(number);
    }

    // Reads the file from disk, past the server and the caches. A missing file gives a null image.
    // The conversion to RGB32 matters because QCOMPARE on two QImages compares their formats as
    // well as their pixels.
    static QImage sourcePicture(const QString& path)
    {
        return QImage(QStringLiteral(VELMORA_SOURCE_DIR "/server/files/") + path).convertToFormat(QImage::Format_RGB32);
    }

    // The picture scaled to fill size and cropped to its middle, as "cover" means.
    static QImage coverOf(const QImage& picture, const QSize& size)
    {
        // The larger of the two scale factors is used, so one side fits exactly and the other
        // overhangs by equal parts. A 400x300 picture for a 200x120 box is scaled by 0.5 to
        // 200x150, and the copy starts at y = (150 - 120) / 2 = 15.
        const QImage scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2, size.width(),
                           size.height());
    }

    // Converted to ARGB32 so that the alpha of each pixel can be read: the tests tell rounded
    // corners and empty boxes from painted ones by it.
    static QImage snapshotOf(const CachedNetworkImage* picture)
    {
        return picture->snapshot().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // The mean difference per channel (0-255) over the opaque pixels of actual.
    static double meanDifference(const QImage& actual, const QImage& expected)
    {
        // Pictures of different size get the worst score instead of being compared pixel by pixel,
        // which would read outside the smaller one. matches() then fails on them.
        if (actual.size() != expected.size())
            return 255;
        double sum = 0;
        qint64 counted = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                // Pixels that are not fully opaque are left out, so a picture with rounded corners
                // can be compared with its square original. The corners need their own alpha
                // check.
                if (qAlpha(a) < 255)
                    continue;
                const QRgb e = expected.pixel(x, y);
                // Each pixel adds three differences and counts as three, which makes the result a
                // mean per channel. A pixel off by 10, 4 and 1 adds 15 over 3, that is 5.
                sum += qAbs(qRed(a) - qRed(e)) + qAbs(qGreen(a) - qGreen(e)) + qAbs(qBlue(a) - qBlue(e));
                counted += 3;
            }
        }
        // Without a single opaque pixel there is nothing to average. Returning 255 keeps an empty
        // snapshot from passing as a perfect match.
        return counted ? sum / double(counted) : 255;
    }

    // The share of actual's opaque pixels that differ from expected by more
    // than tolerance in a channel: edges in the wrong place show here where
    // a mean over a mostly plain picture would hide them.
    static double differingShare(const QImage& actual, const QImage& expected, int tolerance = 48)
    {
        if (actual.size() != expected.size())
            return 1;
        qint64 differing = 0;
        qint64 counted = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                if (qAlpha(a) < 255)
                    continue;
                const QRgb e = expected.pixel(x, y);
                ++counted;
                // One channel beyond the tolerance is enough, and the pixel still counts once.
                // With the default of 48, a red value off by 49 counts and one off by 48 does not.
                if (qAbs(qRed(a) - qRed(e)) > tolerance || qAbs(qGreen(a) - qGreen(e)) > tolerance
                    || qAbs(qBlue(a) - qBlue(e)) > tolerance)
                    ++differing;
            }
        }
        // As in meanDifference(), no opaque pixels means the worst result, here a share of 1.
        return counted ? double(differing) / double(counted) : 1;
    }

    // actual shows expected: close on average and nowhere far off but for
    // the odd edge pixel.
    static bool matches(const QImage& actual, const QImage& expected)
    {
        // Both limits are needed: the mean catches a general shift in colour, the share catches
        // misplaced details. For an opaque picture of 200x120, or 24000 pixels, fewer than 480 may
        // lie beyond the tolerance.
        return meanDifference(actual, expected) < 6 && differingShare(actual, expected) < 0.02;
    }

    // One pixel with any alpha at all makes this false. An image of size zero has no pixels to
    // object and counts as transparent, so a size check has to come from elsewhere.
    static bool fullyTransparent(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
            }
        }
        return true;
    }

    // Records every geometry a widget takes, and whether target was hidden by
    // an effect at any of those moments. Not the widget's child, so it can be
    // read after the widget is gone.
    class GeometryLog : public QObject {
    public:
        GeometryLog(QWidget* watched, QWidget* target = nullptr) : m_target(target)
        {
            // The starting geometry goes in as the first entry, so rects holds one rectangle for a
            // widget that never moved. The flight tests count on this: a second entry means that
            // movement has begun.
            watched->installEventFilter(this);
            rects.append(watched->geometry());
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Both events arrive after the geometry has changed, so geometry() already gives the
            // new rectangle. A change of place and size together sends two events, and the
            // comparison with the last entry keeps the same rectangle from being logged twice.
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
                const QRect now = static_cast<QWidget*>(watched)->geometry();
                if (rects.isEmpty() || rects.last() != now)
                    rects.append(now);
                // The target's effect is sampled only when the watched widget moves or resizes,
                // and any graphics effect counts. Once seen, targetHidden stays true, so it can be
                // read after the effect has been taken off again.
                if (m_target && m_target->graphicsEffect())
                    targetHidden = true;
            }
            // The log just listens: returning false lets the event go on to the widget.
            return false;
        }
        QList<QRect> rects;
        bool targetHidden = false;

    private:
        // The target may be deleted while the log still listens. A QPointer then turns null, and
        // the test in eventFilter() skips it.
        QPointer<QWidget> m_target;
    };

    // Goes through global coordinates, so the widget may be nested at any depth. The result is in
    // the window's coordinates, the same ones in which the tests read the geometry of the flying
    // picture.
    static QRect rectInWindow(const QWidget* widget)
    {
        return QRect(widget->window()->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
    }

    // One notch of a usual wheel is an angle delta of 120, and a positive delta turns the wheel
    // up. sendEvent() delivers the event before it returns, so its direct effects can be checked
    // on the next line.
    static void sendWheel(QWidget* viewport, int notches)
    {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }

    // A mouse event as the window system gives it, 20 ms after the one before
    // (the kinetic scroller reads the times).
    static void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
    {
        // Static, so the clock goes on from one gesture and one data row to the next. If it began
        // again at 1000, a later press would carry an earlier time than the release before it.
        static quint64 timestamp = 1000;
        timestamp += 20;
        // A move has no button that changed, so it carries NoButton here while held still lists
        // the one pressed. A release is the other way round: the left button changed and nothing
        // is held any more.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent mouse(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        mouse.setTimestamp(timestamp);
        QApplication::sendEvent(viewport, &mouse);
    }
};

} // namespace homeshared_test

// Private inheritance lets the tests call the helpers by their bare names. Each data row gets its
// own World from init(), and widgets given its window as parent are freed with that window, so
// most tests delete nothing themselves.
class TestHomeShared : public QObject, private homeshared_test::Tools {
    Q_OBJECT

private:
    std::unique_ptr<hometest::World> m_world;

    QString urlOf(const QString& path) const { return m_world->school().url(path); }
    // The number of requests the server has received for path. The cache tests use it as proof: a
    // picture shown again without a higher count came from a cache.
    int requestsTo(const QString& path) const { return int(m_world->server().requestsTo(path).size()); }
    // A scroll area on the shown window with content of the given height.
    QScrollArea* scrollArea(int contentHeight, int contentWidth = 380);

private slots:
    void init();
    void cleanup();

    void pictureLoadsOnceAndIsShared();
    void pictureFadesInFromTheNetwork();
    void pictureLook_data();
    void pictureLook();
    void placeholderWhileLoading_data();
    void placeholderWhileLoading();
    void pictureFailure_data();
    void pictureFailure();
    void emptyUrlFailsWithoutRequest();
    void urlChangeDropsTheOldAnswer();
    void destroyedPictureIsNeverCalledBack();
    void clearCacheEmptiesBothCaches();
    void evictedPictureIsDecodedAgain();
    void smallPictureIsDecodedWhenDrawn();
    void opacityComesFromTheHeader_data();
    void opacityComesFromTheHeader();

    void adaptorAsksForNextPageNearTheEnd_data();
    void adaptorAsksForNextPageNearTheEnd();
    void rangeChangeIsNotAScroll();
    void pagerJumpMovesTheBar();
    void newControllerTakesThePosition();

    void pullTriggerRunsOnce();
    void pullGesture_data();
    void pullGesture();
    void pullDoneAfterAreaIsGone();

    void loadingStripCentresItsDots();
    void shimmerPaintsItsShapes();
    void shimmerSweepsOnlyWhileShown_data();
    void shimmerSweepsOnlyWhileShown();
    void lottieMovesOnlyInView();

    void screenRegistry_data();
    void screenRegistry();

    void flightLandsOnTarget_data();
    void flightLandsOnTarget();
    void nothingFliesWithoutBothEnds_data();
    void nothingFliesWithoutBothEnds();
    void pageDeletedMidFlight_data();
    void pageDeletedMidFlight();
};

// Qt Test calls this before each data row and skips the row's test function when a check in here
// fails. The tests can therefore use m_world without looking at it again.
void TestHomeShared::init()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
}

// The world goes first, while the settings the test chose still hold. The rest are settings shared
// by the whole program that would otherwise leak into the next test: the animation scale, the
// memory limit and the probe screen. It runs after a failed test too.
void TestHomeShared::cleanup()
{
    m_world.reset();
    animation::setDurationScale(0.0);
    CachedNetworkImage::setMemoryCacheLimit(CachedNetworkImage::kMemoryCacheBytes);
    screens::unregisterScreen(QStringLiteral("HomeSharedProbe"));
}

// The content has a fixed size, which sets the scroll range: 3000 high behind a viewport of at
// most 400 leaves a maximum of at least 2600. The area is a child of the window and is shown at
// once, so its viewport has its real size when the test reads it.
QScrollArea* TestHomeShared::scrollArea(int contentHeight, int contentWidth)
{
    auto* area = new QScrollArea(m_world->window.get());
    area->setObjectName(QStringLiteral("probeArea"));
    area->setGeometry(0, 0, 400, 400);
    auto* content = new QWidget;
    content->setFixedSize(contentWidth, contentHeight);
    area->setWidget(content);
    m_world->window->show();
    area->show();
    return area;
}

// ---- the network picture ----

void TestHomeShared::pictureLoadsOnceAndIsShared()
{
    const QString url = urlOf(newsFile(1));
    const QImage expected = sourcePicture(newsFile(1));
    QVERIFY(!expected.isNull());

    auto* first = buildCachedNetworkImage(url, m_world->window.get());
    // No event loop has run since the picture was built, so the answer cannot have been handled
    // yet. For the same reason the spies connected below cannot have missed a signal.
    QCOMPARE(first->state(), CachedNetworkImage::State::Loading);
    QVERIFY(first->image().isNull());
    QSignalSpy firstReady(first, &CachedNetworkImage::ready);
    QSignalSpy firstFailed(first, &CachedNetworkImage::failed);
    QTRY_COMPARE(first->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(firstReady.count(), 1);
    QCOMPARE(firstFailed.count(), 0);
    // The picture must come through unscaled and in the source's own format. Asking for image()
    // also makes sure that it is decoded before the memory cache is counted.
    QCOMPARE(first->image(), expected);
    QCOMPARE(requestsTo(newsFile(1)), 1);
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);

    // In memory: ready at once, drawn at once (no fade even with animations
    // on), announced once connected, and no second request.
    animation::setDurationScale(1.0);
    m_world->window->show();
    auto* second = new CachedNetworkImage(url, m_world->window.get());
    second->resize(160, 90);
    second->show();
    QCOMPARE(second->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(second->image(), expected);
    QVERIFY(matches(snapshotOf(second), coverOf(expected, second->size())));
    // The spy is connected when the state is already Ready and must still catch the signal. A
    // picture found in memory therefore has to announce itself later, through the event loop, or
    // its owner could never hear of it.
    QSignalSpy secondReady(second, &CachedNetworkImage::ready);
    QTRY_COMPARE(secondReady.count(), 1);
    QCOMPARE(requestsTo(newsFile(1)), 1);
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);
}

void TestHomeShared::pictureFadesInFromTheNetwork()
{
    animation::setDurationScale(1.0);
    m_world->window->show();
    auto* picture = new CachedNetworkImage(urlOf(newsFile(2)), m_world->window.get());
    picture->setFadeMs(2000);
    picture->resize(200, 120);
    picture->show();
    // Worked out before the wait: the fade runs from the moment the picture is ready, and decoding
    // and scaling the source after that would use up part of it.
    const QImage expected = coverOf(sourcePicture(newsFile(2)), picture->size());
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
    // Just arrived: still mostly the placeholder; then the picture alone.
    QVERIFY(meanDifference(snapshotOf(picture), expected) > 20);
    // Retried with the default limit of five seconds, which leaves room for the fade of two.
    QTRY_VERIFY(matches(snapshotOf(picture), expected));
}

void TestHomeShared::pictureLook_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<bool>("topOnly");
    QTest::addColumn<bool>("overlay");

    // The first two boxes force the crop in each direction: 300x60 is five times as wide as high
    // and cuts off top and bottom, 60x200 is much narrower than high and cuts off the sides.
    QTest::newRow("wider than the picture") << QSize(300, 60) << qreal(0) << false << false;
    QTest::newRow("taller than the picture") << QSize(60, 200) << qreal(0) << false << false;
    QTest::newRow("rounded") << QSize(200, 150) << qreal(24) << false << false;
    QTest::newRow("top corners rounded") << QSize(200, 150) << qreal(24) << true << false;
    QTest::newRow("darkened at the bottom") << QSize(200, 150) << qreal(0) << false << true;
}

void TestHomeShared::pictureLook()
{
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    QFETCH(bool, topOnly);
    QFETCH(bool, overlay);

    auto* picture = buildCachedNetworkImage(urlOf(newsFile(1)), m_world->window.get());
    picture->resize(size);
    picture->setCornerRadius(radius);
    picture->setTopCornersOnly(topOnly);
    // The gradient ends at alpha 220 of 255, which leaves about 14 percent of the picture's
    // brightness in the last row: a grey of 200 falls to about 27. That is well below the half
    // that the check further down asks for.
    if (overlay)
        picture->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(0, 0, 0, 220)}});
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);

    const QImage shot = snapshotOf(picture);
    const QImage expected = coverOf(sourcePicture(newsFile(1)), size);
    QCOMPARE(shot.size(), size);
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    // Only the first ten rows are matched against the plain picture. In row 10 of 150 a gradient
    // running from top to bottom has reached an alpha of about 15, little enough to stay within
    // the limits of matches().
    if (overlay) {
        // The top untouched, the bottom much darker than the picture there.
        QVERIFY(matches(shot.copy(0, 0, size.width(), 10), expected.copy(0, 0, size.width(), 10)));
        QVERIFY(qGray(shot.pixel(size.width() / 2, bottom)) < qGray(expected.pixel(size.width() / 2, bottom)) / 2);
        return;
    }
    // Filled and cropped, not stretched: the picture's middle at the box's size.
    QVERIFY(matches(shot, expected));
    // With a radius of 24 and topOnly set, roundTop is true and roundBottom false. With radius 0
    // both are false, whatever topOnly says.
    const bool roundTop = radius > 0;
    const bool roundBottom = radius > 0 && !topOnly;
    // Comparing truth values checks both directions: a corner meant to be round must be fully
    // transparent, and a square one must have been painted.
    QCOMPARE(qAlpha(shot.pixel(0, 0)) == 0, roundTop);
    QCOMPARE(qAlpha(shot.pixel(right, 0)) == 0, roundTop);
    QCOMPARE(qAlpha(shot.pixel(0, bottom)) == 0, roundBottom);
    QCOMPARE(qAlpha(shot.pixel(right, bottom)) == 0, roundBottom);
    QCOMPARE(qAlpha(shot.pixel(size.width() / 2, size.height() / 2)), 255);
}

void TestHomeShared::placeholderWhileLoading_data()
{
    QTest::addColumn<QString>("placeholder");

    QTest::newRow("default placeholder") << QString();
    QTest::newRow("no placeholder") << QStringLiteral("-");
}

void TestHomeShared::placeholderWhileLoading()
{
    QFETCH(QString, placeholder);

    // The fault is set before the picture is built, because building it already starts the
    // request. The 400 ms hold the answer back while the placeholder is looked at.
    m_world->server().setFault(newsFile(3), Fault{.delayMs = 400});
    auto* picture = new CachedNetworkImage(urlOf(newsFile(3)), m_world->window.get());
    // The dash is just a mark in the table for clearing the placeholder. The empty value of the
    // other row leaves the picture's default untouched.
    if (placeholder == QLatin1String("-"))
        picture->setPlaceholderAsset(QString());
    picture->resize(120, 90);
    QCOMPARE(picture->state(), CachedNetworkImage::State::Loading);
    const QImage shot = snapshotOf(picture);
    if (placeholder.isEmpty()) {
        const QImage loading = QImage(assets::path(QStringLiteral("assets/images/loading.jpg")))
                                   .convertToFormat(QImage::Format_RGB32);
        QVERIFY(!loading.isNull());
        QVERIFY(matches(shot, coverOf(loading, picture->size())));
        QCOMPARE(qAlpha(shot.pixel(0, 0)), 255);
    } else {
        QVERIFY(fullyTransparent(shot));
    }
    // After the placeholder the delayed picture must still arrive: neither the snapshot nor a
    // cleared placeholder may stop the load.
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
}

void TestHomeShared::pictureFailure_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("truncateTo");
    QTest::addColumn<bool>("brokenBox");

    // A truncateTo of -1 means that no fault is set. The rows cover three ways to fail: the file
    // is missing, it arrives but is no picture, or its body ends after 200 bytes.
    QTest::newRow("missing file, broken box") << QStringLiteral("uploads/News/missing.jpg") << -1 << true;
    QTest::newRow("missing file, nothing") << QStringLiteral("uploads/News/missing.jpg") << -1 << false;
    QTest::newRow("not a picture") << QStringLiteral("uploads/ads/reading-list.txt") << -1 << true;
    QTest::newRow("download breaks off") << newsFile(4) << 200 << true;
}

void TestHomeShared::pictureFailure()
{
    QFETCH(QString, path);
    QFETCH(int, truncateTo);
    QFETCH(bool, brokenBox);

    if (truncateTo >= 0)
        m_world->server().setFault(path, Fault{.truncateBodyTo = truncateTo});
    auto* picture = new CachedNetworkImage(urlOf(path), m_world->window.get());
    // With the placeholder cleared, whatever is painted afterwards comes from the failure look
    // alone. The row that expects an empty box depends on that.
    picture->setPlaceholderAsset(QString());
    picture->setFailureLook(brokenBox ? CachedNetworkImage::Failure::BrokenBox : CachedNetworkImage::Failure::Nothing);
    picture->resize(120, 120);
    QSignalSpy failed(picture, &CachedNetworkImage::failed);
    QSignalSpy ready(picture, &CachedNetworkImage::ready);
    QTRY_COMPARE(failed.count(), 1);
    QCOMPARE(picture->state(), CachedNetworkImage::State::Failed);
    QCOMPARE(ready.count(), 0);
    QVERIFY(picture->image().isNull());
    // A failure must leave nothing in memory, otherwise a later picture with the same address
    // could be answered from a broken entry.
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);

    const QImage shot = snapshotOf(picture);
    if (!brokenBox) {
        QVERIFY(fullyTransparent(shot));
        return;
    }
    // The light beige box with the icon in translucent white in its middle.
    QCOMPARE(shot.pixel(2, 2), qRgb(0xE8, 0xE4, 0xDE));
    QCOMPARE(shot.pixel(117, 117), qRgb(0xE8, 0xE4, 0xDE));
    // Counts the pixels lighter than the box in the middle 40x40, 1600 in all. The plain box has
    // red 0xE8 and blue 0xDE, below both limits, so it adds nothing to the count. More than 100
    // means that an icon was drawn, without fixing its exact shape.
    int lighter = 0;
    for (int y = 40; y < 80; ++y) {
        for (int x = 40; x < 80; ++x) {
            if (qRed(shot.pixel(x, y)) > 0xEE && qBlue(shot.pixel(x, y)) > 0xE8)
                ++lighter;
        }
    }
    QVERIFY2(lighter > 100, qPrintable(QString::number(lighter)));
}

void TestHomeShared::emptyUrlFailsWithoutRequest()
{
    // Forgets what the server has seen so far, so that the total at the end of the test counts its
    // own requests alone.
    m_world->server().clearRequests();
    auto* picture = buildCachedNetworkImage(QString(), m_world->window.get());
    QCOMPARE(picture->state(), CachedNetworkImage::State::Failed);
    // The state is Failed before the spy exists, yet the spy must still see the signal: a failure
    // during construction is announced later. For setUrl() below the count is 1 right after the
    // call, so there the signal comes at once.
    QSignalSpy failed(picture, &CachedNetworkImage::failed);
    QTRY_COMPARE(failed.count(), 1);

    // A loaded picture told to show nothing fails at once too.
    auto* loaded = buildCachedNetworkImage(urlOf(newsFile(1)), m_world->window.get());
    QTRY_COMPARE(loaded->state(), CachedNetworkImage::State::Ready);
    QSignalSpy loadedFailed(loaded, &CachedNetworkImage::failed);
    loaded->setUrl(QString());
    QCOMPARE(loaded->state(), CachedNetworkImage::State::Failed);
    QCOMPARE(loadedFailed.count(), 1);
    QVERIFY(loaded->image().isNull());

    // The single request in total is the one for the loaded picture. Neither of the two empty
    // addresses reached the server.
    QCOMPARE(m_world->server().requests().size(), 1);
    QCOMPARE(requestsTo(newsFile(1)), 1);
}

void TestHomeShared::urlChangeDropsTheOldAnswer()
{
    m_world->server().setFault(newsFile(2), Fault{.delayMs = 300});
    auto* picture = new CachedNetworkImage(urlOf(newsFile(2)), m_world->window.get());
    QSignalSpy ready(picture, &CachedNetworkImage::ready);
    picture->setUrl(urlOf(newsFile(3)));
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(picture->image(), sourcePicture(newsFile(3)));

    // Once the first address has come, the picture still shows the second.
    auto* witness = new CachedNetworkImage(urlOf(newsFile(2)), m_world->window.get());
    // The witness asks for the first address too, so its being ready shows that this address has
    // been answered by now. Without it, the checks below could pass simply because the slow answer
    // was still on its way.
    QTRY_COMPARE(witness->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(witness->image(), sourcePicture(newsFile(2)));
    QTRY_COMPARE(CachedNetworkImage::memoryCacheCount(), 2);
    QCOMPARE(picture->url(), urlOf(newsFile(3)));
    QCOMPARE(picture->image(), sourcePicture(newsFile(3)));
    // Still one signal: if the old answer had been taken up, ready would have fired a second time
    // even if the image had been put right afterwards.
    QCOMPARE(ready.count(), 1);
}

void TestHomeShared::destroyedPictureIsNeverCalledBack()
{
    // The connection first: a request aborted while a fresh connection still
    // negotiates its protocol holds up the requests queued behind it.
    auto* warm = new CachedNetworkImage(urlOf(newsFile(1)), m_world->window.get());
    QTRY_COMPARE(warm->state(), CachedNetworkImage::State::Ready);
    m_world->server().setFault(newsFile(4), Fault{.delayMs = 200});
    auto* picture = new CachedNetworkImage(urlOf(newsFile(4)), m_world->window.get());
    QPointer<CachedNetworkImage> watched(picture);
    // Deleted while the server still holds the answer back for 200 ms. A callback that reached the
    // dead picture would come while the wait below runs the event loop.
    delete picture;
    QVERIFY(watched.isNull());
    // The same address again: the abandoned request must not leave a half-finished entry behind
    // that keeps a later picture waiting.
    auto* later = new CachedNetworkImage(urlOf(newsFile(4)), m_world->window.get());
    QTRY_COMPARE(later->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(later->image(), sourcePicture(newsFile(4)));
}

void TestHomeShared::clearCacheEmptiesBothCaches()
{
    const QString url = urlOf(newsFile(1));
    auto* picture = buildCachedNetworkImage(url, m_world->window.get());
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
    // More than a null check: asking for image() decodes a picture that has not been drawn yet.
    // Without this line the memory cache could still be empty when it is counted next.
    QVERIFY(!picture->image().isNull());
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);
    QVERIFY(fileCache().freshFile(url).has_value());

    CachedNetworkImage::clearCache();
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);
    QVERIFY(!fileCache().freshFile(url).has_value());

    auto* again = buildCachedNetworkImage(url, m_world->window.get());
    QCOMPARE(again->state(), CachedNetworkImage::State::Loading);
    QTRY_COMPARE(again->state(), CachedNetworkImage::State::Ready);
    // The second request is the proof that the file cache was emptied too. With only the memory
    // cleared, the picture would have come back from disk and the count would still be 1.
    QCOMPARE(requestsTo(newsFile(1)), 2);
    QVERIFY(!again->image().isNull());
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);
}

void TestHomeShared::smallPictureIsDecodedWhenDrawn()
{
    // Ready once its file is there; decoded by the first paint, not before.
    m_world->window->show();
    auto* small = new CachedNetworkImage(urlOf(newsFile(3)), m_world->window.get());
    small->resize(160, 90);
    QTRY_COMPARE(small->state(), CachedNetworkImage::State::Ready);
    // Ready, but nothing decoded: a child added to a window that is already shown stays hidden
    // until show() is called, so no paint has happened. The snapshot on the next line is the first
    // one and brings the count to 1.
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);
    QVERIFY(matches(snapshotOf(small), coverOf(sourcePicture(newsFile(3)), small->size())));
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);

    // A picture too large for that is decoded before it is ready.
    QImage large(800, 600, QImage::Format_RGB32);
    large.fill(QColor(0x20, 0x60, 0xA0));
    QByteArray bytes;
    {
        // The inner block ends the buffer's life before bytes is handed to the server, so the
        // written picture is complete by then.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(large.save(&buffer, "PNG"));
    }
    // The limit is about the decoded size: 800 x 600 pixels of four bytes are 1,920,000 bytes. The
    // PNG of a single plain colour is far smaller, so its file size would say nothing here.
    QVERIFY(qsizetype(large.sizeInBytes()) > CachedNetworkImage::kDecodeWhenDrawnBytes);
    m_world->school().data().putFile(QStringLiteral("uploads/News/large.png"), bytes);
    auto* big = new CachedNetworkImage(urlOf(QStringLiteral("uploads/News/large.png")), m_world->window.get());
    QTRY_COMPARE(big->state(), CachedNetworkImage::State::Ready);
    // One entry for the small picture drawn above and one for this one, which was never drawn.
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 2);

    // A small picture whose file went from the file cache before it was
    // drawn is fetched again when drawn.
    const QString url = urlOf(newsFile(4));
    auto* later = new CachedNetworkImage(url, m_world->window.get());
    later->resize(160, 90);
    // Hidden so that no paint can decode the picture before its file is taken away. The count,
    // still 2 after it is ready, confirms this.
    later->hide();
    QTRY_COMPARE(later->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 2);
    QVERIFY(QFile::remove(fileCache().pathFor(url)));
    const QImage expected = coverOf(sourcePicture(newsFile(4)), later->size());
    later->show();
    // Each attempt takes a new snapshot. The first may come before the file has been fetched
    // again, so the comparison is retried until the picture is there.
    QTRY_VERIFY(matches(snapshotOf(later), expected));
    QCOMPARE(requestsTo(newsFile(4)), 2);
    QCOMPARE(later->state(), CachedNetworkImage::State::Ready);
}

void TestHomeShared::opacityComesFromTheHeader_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("pixels");  // QImage::Format of the saved picture
    QTest::addColumn<bool>("alphaEntry");  // an indexed picture's palette holds a see-through colour
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<bool>("decodes");  // the header cannot tell: the picture is decoded to know
    QTest::newRow("jpeg") << QByteArray("JPG") << int(QImage::Format_RGB32) << false << true << false;
    QTest::newRow("png without alpha") << QByteArray("PNG") << int(QImage::Format_RGB32) << false << true << false;
    QTest::newRow("png with alpha") << QByteArray("PNG") << int(QImage::Format_ARGB32) << false << false << false;
    // Both palette rows expect a decode. They differ in the answer: the palette is opaque in this
    // one and has a see-through entry in the next.
    QTest::newRow("png palette") << QByteArray("PNG") << int(QImage::Format_Indexed8) << false << true << true;
    QTest::newRow("png palette with a see-through colour")
        << QByteArray("PNG") << int(QImage::Format_Indexed8) << true << false << true;
}

// Laying out a card asks whether its picture is opaque: a picture not drawn
// yet answers from its file's header, decoding nothing, unless only its
// pixels can tell.
void TestHomeShared::opacityComesFromTheHeader()
{
    QFETCH(QByteArray, format);
    QFETCH(int, pixels);
    QFETCH(bool, alphaEntry);
    QFETCH(bool, opaque);
    QFETCH(bool, decodes);
    QImage picture(64, 48, QImage::Format(pixels));
    if (picture.format() == QImage::Format_Indexed8) {
        // Index 0 is the opaque ground colour. Index 1 is either see-through or a light grey, and
        // that is the only difference between the two palette rows.
        picture.setColorTable({qRgb(0x20, 0x60, 0xA0), alphaEntry ? qRgba(0, 0, 0, 0) : qRgb(0xF0, 0xF0, 0xF0)});
        picture.fill(0);
        // Sixteen pixels use index 1, so the see-through colour really occurs in the picture and
        // does not just sit in its palette.
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, 0, 1);
    } else {
        // Formats with an alpha channel are filled half transparent, so header and pixels agree
        // that the picture is not opaque. The others get full alpha.
        picture.fill(QColor(0x20, 0x60, 0xA0, picture.hasAlphaChannel() ? 0x80 : 0xFF));
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, format.constData()));
    }
    const QString path = QStringLiteral("uploads/News/opacity.") + QString::fromLatin1(format).toLower();
    m_world->school().data().putFile(path, bytes);
    auto* card = new CachedNetworkImage(urlOf(path), m_world->window.get());
    card->resize(160, 90);
    // Keeps the picture from being painted, since a paint would decode it and hide whether
    // isOpaque() had to.
    card->hide();
    QTRY_COMPARE(card->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);
    QCOMPARE(card->isOpaque(), opaque);
    // Read after isOpaque(), whereas the 0 above was read before it, so a decoded picture here is
    // the work of that one question. For a JPEG the count stays 0, for a palette it becomes 1.
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), decodes ? 1 : 0);
    // Drawn, it answers the same from its pixels.
    card->show();
    QVERIFY(!snapshotOf(card).isNull());
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 1);
    QCOMPARE(card->isOpaque(), opaque);
}

void TestHomeShared::evictedPictureIsDecodedAgain()
{
    // Nothing decoded stays in memory: what is on screen keeps its display
    // copy, and a new size decodes the cached file again.
    CachedNetworkImage::setMemoryCacheLimit(1);
    m_world->window->show();
    auto* picture = new CachedNetworkImage(urlOf(newsFile(2)), m_world->window.get());
    picture->resize(160, 90);
    picture->show();
    QTRY_COMPARE(picture->state(), CachedNetworkImage::State::Ready);
    // The limit set above is one byte, so no decoded picture fits into memory. cleanup() puts the
    // usual limit back.
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);
    QVERIFY(matches(snapshotOf(picture), coverOf(sourcePicture(newsFile(2)), picture->size())));
    // Asked for, it is decoded again and still not kept.
    QCOMPARE(picture->image(), sourcePicture(newsFile(2)));
    QCOMPARE(CachedNetworkImage::memoryCacheCount(), 0);

    // The display copy was made for 160x90 and does not suit an upright box, so the source is
    // needed again. The request count at the end is still 1, which means that it came from the
    // file cache and not from the network.
    picture->resize(90, 160);
    QTRY_VERIFY(matches(snapshotOf(picture), coverOf(sourcePicture(newsFile(2)), picture->size())));
    QCOMPARE(picture->state(), CachedNetworkImage::State::Ready);
    QCOMPARE(requestsTo(newsFile(2)), 1);
}

// ---- the scroll-bar adaptor ----

void TestHomeShared::adaptorAsksForNextPageNearTheEnd_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("nextPage");

    QTest::newRow("far from the end") << 1000 << false;
    // The limit is strict: with exactly 300 left nothing is asked for, with 299 the next page is.
    QTest::newRow("exactly 300 left") << 300 << false;
    QTest::newRow("299 left") << 299 << true;
    QTest::newRow("at the end") << 0 << true;
}

void TestHomeShared::adaptorAsksForNextPageNearTheEnd()
{
    QFETCH(int, left);
    QFETCH(bool, nextPage);

    News_Provider news;
    ScrollController scroll;
    news.setController(&scroll);
    news.firstLoad();
    QTRY_VERIFY(!news.isFirstLoadRunning());
    QTRY_COMPARE(int(news.size()), 20);

    // The content is an empty widget, not the news rows. The provider sees just the numbers in the
    // controller, so the distance to the end can be set exactly.
    QScrollArea* area = scrollArea(3000);
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->maximum() > 1000);
    QVERIFY(ScrollBarAdaptor::attach(area, &scroll));
    QCOMPARE(scroll.maxScrollExtent(), qreal(bar->maximum()));

    // With a maximum of 2600 and 299 left, the bar goes to 2301. The controller must follow within
    // this call, and the provider must start loading in it as well: the three checks below run
    // without any wait.
    bar->setValue(bar->maximum() - left);
    QCOMPARE(scroll.offset(), qreal(bar->maximum() - left));
    QCOMPARE(scroll.extentAfter(), qreal(left));
    QCOMPARE(news.isLoadMoreRunning(), nextPage);
    const QString nextQuery = QStringLiteral("code=25-26&_page=1&_limit=20");
    if (nextPage) {
        QTRY_COMPARE(int(news.size()), 40);
        // Exactly one such query: nearness to the end must not ask for the same page twice while
        // it is loading.
        QCOMPARE(hometest::queriesTo(m_world->server(), kNewsPath).count(nextQuery), 1);
    } else {
        QVERIFY(!hometest::queriesTo(m_world->server(), kNewsPath).contains(nextQuery));
    }
}

void TestHomeShared::rangeChangeIsNotAScroll()
{
    News_Provider news;
    ScrollController scroll;
    news.setController(&scroll);
    news.firstLoad();
    QTRY_VERIFY(!news.isFirstLoadRunning());

    QScrollArea* area = scrollArea(3000);
    ScrollBarAdaptor::attach(area, &scroll);
    // Connected after attach(), so that anything the adaptor reports while taking over the bar's
    // first values is not counted as a move.
    QSignalSpy moved(&scroll, &ScrollController::positionChanged);
    // The content shrinks so that little is left below: no scroll yet.
    area->widget()->setFixedHeight(500);
    // Content 500 high in an area of 400 leaves a range of little more than 100, below the
    // provider's limit of 300. The position alone would now justify a new page, but the bar has
    // not moved, so nothing may be asked for.
    QTRY_VERIFY(scroll.maxScrollExtent() < 300);
    QCOMPARE(scroll.maxScrollExtent(), qreal(area->verticalScrollBar()->maximum()));
    QVERIFY(scroll.extentAfter() < 300);
    QCOMPARE(moved.count(), 0);
    QVERIFY(!news.isLoadMoreRunning());
    // The first move asks.
    area->verticalScrollBar()->setValue(1);
    // A single pixel is enough. The provider looks at the distance to the end when the position
    // changes, not at how far the scroll went.
    QCOMPARE(moved.count(), 1);
    QVERIFY(news.isLoadMoreRunning());
    QTRY_COMPARE(int(news.size()), 40);
}

void TestHomeShared::pagerJumpMovesTheBar()
{
    QScrollArea* area = scrollArea(300, 1500);
    // With both bars switched off the viewport keeps its size when the content is resized below. A
    // bar that appeared would make the page narrower than the width read a few lines further down.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* bar = area->horizontalScrollBar();
    const int page = area->viewport()->width();
    QVERIFY(page > 300);
    // Three pages side by side: the range is the content less one viewport, 3 * page - page. With
    // a page of 400 the maximum is 800, and 800 is page 2.0, counted from zero.
    area->widget()->setFixedSize(3 * page, area->viewport()->height());
    QTRY_COMPARE(bar->maximum(), 2 * page);

    PageController pager;
    ScrollBarAdaptor::attach(area, &pager, Qt::Horizontal);
    QCOMPARE(pager.viewportDimension(), qreal(page));
    // Tests both directions: first the controller moves the bar, then the bar moves the
    // controller. Each must leave the two with the same offset.
    pager.jumpTo(2 * page);
    QCOMPARE(bar->value(), 2 * page);
    QCOMPARE(pager.page(), 2.0);
    bar->setValue(page);
    QCOMPARE(pager.offset(), qreal(page));
    QCOMPARE(pager.page(), 1.0);
}

void TestHomeShared::newControllerTakesThePosition()
{
    QScrollArea* area = scrollArea(3000);
    ScrollController first;
    ScrollController second;
    ScrollBarAdaptor* adaptor = ScrollBarAdaptor::attach(area, &first);
    area->verticalScrollBar()->setValue(700);
    QCOMPARE(first.offset(), 700.0);

    // The new controller must take over the offset and the range in this call, without waiting for
    // a scroll. The old one must be let go: after the move to 900 it still says 700.
    adaptor->setController(&second);
    QCOMPARE(adaptor->controller(), &second);
    QCOMPARE(second.offset(), 700.0);
    QCOMPARE(second.maxScrollExtent(), qreal(area->verticalScrollBar()->maximum()));
    area->verticalScrollBar()->setValue(900);
    QCOMPARE(second.offset(), 900.0);
    QCOMPARE(first.offset(), 700.0);
}

// ---- pull to refresh ----

void TestHomeShared::pullTriggerRunsOnce()
{
    QScrollArea* area = scrollArea(3000);
    int calls = 0;
    std::function<void()> finish;
    // The callback keeps done instead of calling it, so the refresh stays open until the test
    // calls finish(). This gives the checks in between a steady state.
    auto* pull = new PullToRefresh(area, [&](std::function<void()> done) {
        ++calls;
        finish = std::move(done);
    });
    QSignalSpy started(pull, &PullToRefresh::refreshStarted);
    QSignalSpy finished(pull, &PullToRefresh::refreshFinished);
    QVERIFY(!pull->ring()->isVisible());

    pull->trigger();
    QCOMPARE(calls, 1);
    QVERIFY(pull->isRefreshing());
    QCOMPARE(started.count(), 1);
    QVERIFY(pull->ring()->isVisible());
    QVERIFY(pull->ring()->isIndeterminate());
    const QPoint centre = pull->ring()->mapTo(area, pull->ring()->rect().center());
    QVERIFY(qAbs(centre.x() - area->viewport()->geometry().center().x()) <= 1);
    QVERIFY(centre.y() > area->viewport()->geometry().top());

    // A second trigger during a running refresh is ignored: no further callback and no further
    // signal.
    pull->trigger();
    QCOMPARE(calls, 1);
    QCOMPARE(started.count(), 1);

    finish();
    QVERIFY(!pull->isRefreshing());
    QVERIFY(!pull->ring()->isVisible());
    QCOMPARE(finished.count(), 1);
    // Calling done a second time must have no effect, for a loader may report its end twice. The
    // trigger after it shows that a finished refresh can be started again.
    finish();
    QCOMPARE(finished.count(), 1);

    pull->trigger();
    QCOMPARE(calls, 2);
    QCOMPARE(started.count(), 2);
}

void TestHomeShared::pullGesture_data()
{
    // What amount means depends on the gesture: notches for the wheel, up being positive, and
    // pixels downwards for the drags. The key does not use it.
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("amount");
    QTest::addColumn<int>("scrolledTo");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("two wheel notches up at the top") << QStringLiteral("wheel") << 2 << 0 << true;
    QTest::newRow("one wheel notch up at the top") << QStringLiteral("wheel") << 1 << 0 << false;
    QTest::newRow("wheel down at the top") << QStringLiteral("wheel") << -3 << 0 << false;
    QTest::newRow("wheel up below the top") << QStringLiteral("wheel") << 3 << 400 << false;
    QTest::newRow("drag past the threshold") << QStringLiteral("drag") << 120 << 0 << true;
    QTest::newRow("short drag") << QStringLiteral("drag") << 40 << 0 << false;
    QTest::newRow("drag below the top") << QStringLiteral("drag") << 160 << 400 << false;
    QTest::newRow("plain drag past the threshold") << QStringLiteral("plain drag") << 120 << 0 << true;
    QTest::newRow("plain short drag") << QStringLiteral("plain drag") << 40 << 0 << false;
    QTest::newRow("plain drag below the top") << QStringLiteral("plain drag") << 160 << 400 << false;
    QTest::newRow("F5") << QStringLiteral("key") << 0 << 400 << true;
}

void TestHomeShared::pullGesture()
{
    QFETCH(QString, gesture);
    QFETCH(int, amount);
    QFETCH(int, scrolledTo);
    QFETCH(bool, refreshes);

    QScrollArea* area = scrollArea(3000);
    area->verticalScrollBar()->setValue(scrolledTo);
    int calls = 0;
    // The callback never reports that it is done. A refresh that starts therefore stays open,
    // which is why the end of this test can expect a visible ring and isRefreshing() in the rows
    // that refresh.
    auto* pull = new PullToRefresh(area, [&calls](const std::function<void()>&) { ++calls; });
    QSignalSpy started(pull, &PullToRefresh::refreshStarted);
    QWidget* viewport = area->viewport();

    if (gesture == QLatin1String("wheel")) {
        // One event per notch, as a real wheel sends them, so the pull has to add them up: two
        // notches start a refresh and one does not.
        for (int i = 0; i < qAbs(amount); ++i)
            sendWheel(viewport, amount > 0 ? 1 : -1);
    } else if (gesture == QLatin1String("plain drag")) {
        // An area without the kinetic scroller: the mouse's own drag.
        QScroller::ungrabGesture(viewport);
        const QPoint from(200, 40);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four equal steps. For 120 pixels the mouse is 30, 60, 90 and 120 below the start, and
        // the checks that follow read the ring at the full distance.
        for (int step = 1; step <= 4; ++step)
            sendMouse(viewport, QEvent::MouseMove, from + QPoint(0, amount * step / 4), Qt::LeftButton);
        QCOMPARE(pull->ring()->isVisible(), scrolledTo == 0);
        // The ring shows the pulled part of the threshold and stops at 1. Even a full ring starts
        // nothing until the button is let go.
        if (scrolledTo == 0)
            QCOMPARE(pull->ring()->value(), qMin(1.0, qreal(amount) / PullToRefresh::kThreshold));
        QCOMPARE(started.count(), 0);
        sendMouse(viewport, QEvent::MouseButtonRelease, from + QPoint(0, amount), Qt::NoButton);
    } else if (gesture == QLatin1String("drag")) {
        // The screens' areas drag by the kinetic scroller (the style gives
        // every area one); past the top it overshoots.
        QVERIFY(MyCustomScrollBehavior::isApplied(area));
        const QPoint from(200, 40);
        sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Eight small moves, 15 pixels each for a drag of 120. The kinetic scroller reads speed
        // from distance and time, so one big jump would be another gesture.
        for (int step = 1; step <= 8; ++step)
            sendMouse(viewport, QEvent::MouseMove, from + QPoint(0, amount * step / 8), Qt::LeftButton);
        // While pulled the ring shows how far, short of the threshold or not
        // (the scroller moves the content on its next frame).
        if (scrolledTo == 0) {
            QTRY_VERIFY(pull->ring()->isVisible());
            QVERIFY(!pull->ring()->isIndeterminate());
            QVERIFY(pull->ring()->value() > 0);
            // The full ring and the refresh must agree: a drag that will refresh on release shows
            // 1, a short one stays below.
            QCOMPARE(pull->ring()->value() >= 1, refreshes);
        } else {
            // Away from the top the same drag is an ordinary scroll: the content moves towards its
            // start and the ring stays hidden.
            QTRY_VERIFY(area->verticalScrollBar()->value() < scrolledTo);
            QVERIFY(!pull->ring()->isVisible());
        }
        QCOMPARE(started.count(), 0);
        sendMouse(viewport, QEvent::MouseButtonRelease, from + QPoint(0, amount), Qt::NoButton);
    } else {
        // The shortcut is tested from a scrolled position, 400 in its row: unlike the pull it does
        // not need the list to be at the top.
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
    }

    // A let-go drag springs back first; the ring goes once it has.
    QTRY_COMPARE(started.count(), refreshes ? 1 : 0);
    QTRY_COMPARE(pull->ring()->isVisible(), refreshes);
    QCOMPARE(calls, refreshes ? 1 : 0);
    QCOMPARE(pull->isRefreshing(), refreshes);
    // Nor does a second one once the scroller has come to rest.
    QTRY_COMPARE(QScroller::scroller(viewport)->state(), QScroller::Inactive);
    // This repeated check matters most for the rows that expect no refresh. There the first
    // comparison with 0 holds at once, before a late start could have happened.
    QCOMPARE(started.count(), refreshes ? 1 : 0);
}

void TestHomeShared::pullDoneAfterAreaIsGone()
{
    QScrollArea* area = scrollArea(3000);
    std::function<void()> finish;
    auto* pull = new PullToRefresh(area, [&finish](std::function<void()> done) { finish = std::move(done); });
    QPointer<PullToRefresh> watched(pull);
    pull->trigger();
    QVERIFY(finish);
    // Takes the PullToRefresh with it, while finish still holds the callback it handed out. A
    // network answer can arrive after its page is closed, so calling it now, even twice, must not
    // touch the dead object.
    delete area;
    QVERIFY(watched.isNull());
    finish();
    finish();
}

// ---- loading strip and shine ----

void TestHomeShared::loadingStripCentresItsDots()
{
    auto* strip = new LoadingStrip(m_world->window.get());
    strip->resize(400, 200);
    m_world->window->show();
    strip->show();
    // The strip was resized to 200 high but must come back to its own fixed height, whatever its
    // surroundings give it.
    QTRY_COMPARE(strip->height(), LoadingStrip::kHeight);
    auto* dots = strip->findChild<LottieWidget*>();
    QVERIFY(dots);
    QVERIFY(dots->isValid());
    QVERIFY(dots->height() <= LoadingStrip::kHeight);
    QVERIFY(dots->width() > 0);
    // One pixel of tolerance, because QRect::center() rounds to whole pixels: an even and an odd
    // width cannot share the same centre.
    QTRY_VERIFY(qAbs(dots->geometry().center().x() - strip->rect().center().x()) <= 1);
    QVERIFY(qAbs(dots->geometry().center().y() - strip->rect().center().y()) <= 1);
}

void TestHomeShared::shimmerPaintsItsShapes()
{
    const QColor base(0x90, 0x90, 0x90);
    const QColor highlight(0xF0, 0xF0, 0xF0);
    auto* shine = new Shimmer(base, highlight, m_world->window.get());
    shine->resize(200, 100);
    shine->setShapes({{QRectF(10, 10, 120, 30), 6}, {QRectF(10, 60, 60, 20), 0}});
    m_world->window->show();
    shine->show();

    QImage shot(shine->size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    // With DrawChildren alone the widget's background is not painted, so pixels outside the shapes
    // keep the transparency filled in above. The alpha checks rely on that.
    shine->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(shot.pixel(150, 50)), 0);  // between the shapes
    QCOMPARE(qAlpha(shot.pixel(190, 90)), 0);
    QCOMPARE(qAlpha(shot.pixel(10, 10)), 0);    // a rounded corner
    QCOMPARE(qAlpha(shot.pixel(12, 70)), 255);  // a square one
    // Inside, the colours run from the base to the highlight, both present.
    int darkest = 255;
    int lightest = 0;
    // Row 25 runs through the middle of the first shape, which covers y 10 to 40. Starting at 12
    // and ending before 128 keeps clear of its left and right edges.
    for (int x = 12; x < 128; ++x) {
        darkest = qMin(darkest, qGray(shot.pixel(x, 25)));
        lightest = qMax(lightest, qGray(shot.pixel(x, 25)));
    }
    // The base grey is 144, so the darkest pixel must lie between 140 and 148. The lightest just
    // has to exceed 184 and not reach the full 240, as the peak of the highlight need not fall on
    // a whole pixel.
    QVERIFY(qAbs(darkest - base.red()) <= 4);
    QVERIFY(lightest > base.red() + 40);
}

void TestHomeShared::shimmerSweepsOnlyWhileShown_data()
{
    QTest::addColumn<double>("scale");

    QTest::newRow("animations on") << 1.0;
    QTest::newRow("animations off") << 0.0;
}

void TestHomeShared::shimmerSweepsOnlyWhileShown()
{
    QFETCH(double, scale);

    animation::setDurationScale(scale);
    auto* shine = new Shimmer(Qt::gray, Qt::white, m_world->window.get());
    shine->resize(100, 40);
    QVERIFY(!shine->isRunning());
    m_world->window->show();
    shine->show();
    // With a scale of 0 the shine must stand still even while shown. Being shown and having
    // animations on are both needed.
    QCOMPARE(shine->isRunning(), scale > 0);
    if (scale > 0) {
        const qreal before = shine->phase();
        QTRY_VERIFY(shine->phase() != before);
    }
    shine->hide();
    QVERIFY(!shine->isRunning());
}

// A looping animation renders each frame once however often it is painted,
// stands still while scrolled out of view and moves on when back in it.
void TestHomeShared::lottieMovesOnlyInView()
{
    animation::setDurationScale(1.0);
    // Restores the scale on every way out, including a check that returns early. It is declared
    // before the area, so it runs after the area and its animation have been destroyed.
    const auto restore = qScopeGuard([] { animation::setDurationScale(0.0); });
    QScrollArea area;
    area.resize(200, 120);
    auto* content = new QWidget;
    content->resize(180, 2000);
    auto* dots = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), content);
    dots->setGeometry(0, 0, 60, 60);
    area.setWidget(content);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(dots->isValid() && dots->isPlaying());
    const int first = dots->currentFrame();
    QTRY_VERIFY(dots->currentFrame() != first);

    // Painted again without a new frame: nothing is rendered again.
    animation::setDurationScale(0.0);
    // Hiding and showing makes the animation look at the scale again. With 0 it stops, and the
    // repaints below then work on a single frame.
    dots->hide();
    dots->show();
    QVERIFY(!dots->isPlaying());
    // The first repaint may still have to render the current frame, so the count is taken after
    // it. The two that follow must reuse that frame.
    dots->repaint();
    const int rendered = dots->renderedFrames();
    dots->repaint();
    dots->repaint();
    QCOMPARE(dots->renderedFrames(), rendered);
    animation::setDurationScale(1.0);
    dots->hide();
    dots->show();
    QVERIFY(dots->isPlaying());

    // Out of view it stands still, for a good many of its frames, and asks
    // for no frames at all until it is painted again.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    QTRY_VERIFY(dots->visibleRegion().isEmpty());
    QTRY_VERIFY(!dots->isPlaying());
    const int held = dots->currentFrame();
    const int renderedHeld = dots->renderedFrames();
    // Waits for ten frames, but at least 300 ms. A loop of 2000 ms with 60 frames gives 333 ms.
    // The product comes before the division, so that whole numbers do not cut the frame time
    // short.
    QTest::qWait(std::max(300, 10 * dots->durationMs() / dots->frameCount()));
    QCOMPARE(dots->currentFrame(), held);
    QCOMPARE(dots->renderedFrames(), renderedHeld);

    // Back in view it moves on.
    area.verticalScrollBar()->setValue(0);
    QTRY_VERIFY(dots->isPlaying());
    QTRY_VERIFY(dots->currentFrame() != held);
    // More than one new frame is asked for: the paint on coming back into view can account for one
    // by itself, while a second shows that the animation is running again.
    QTRY_VERIFY(dots->renderedFrames() > renderedHeld + 1);
}

// ---- screen registry ----

void TestHomeShared::screenRegistry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("registerFirst");
    QTest::addColumn<bool>("unregisterAfter");
    QTest::addColumn<QString>("shown");

    // The screen's text contains the id from the arguments, so the expected text shows both which
    // registration was used and that the arguments reached it. An empty text means that no screen
    // is expected.
    QTest::newRow("registered") << QStringLiteral("HomeSharedProbe") << true << false
                                << QStringLiteral("Comments of 7");
    QTest::newRow("never registered") << QStringLiteral("HomeSharedNobody") << false << false << QString();
    QTest::newRow("unregistered") << QStringLiteral("HomeSharedProbe") << true << true << QString();
}

void TestHomeShared::screenRegistry()
{
    QFETCH(QString, name);
    QFETCH(bool, registerFirst);
    QFETCH(bool, unregisterAfter);
    QFETCH(QString, shown);

    if (registerFirst) {
        // A later registration replaces the earlier one.
        screens::registerScreen(name, [](const QVariantMap&) { return new QLabel(QStringLiteral("old")); });
        screens::registerScreen(name, [](const QVariantMap& arguments) {
            return new QLabel(QStringLiteral("Comments of ") + arguments.value(QStringLiteral("id")).toString());
        });
    }
    if (unregisterAfter)
        screens::unregisterScreen(name);

    // has() and make() must agree: a name that is not known gives false from the one and a null
    // widget from the other.
    QCOMPARE(screens::has(name), !shown.isEmpty());
    // The screen is made without a parent here, so the unique_ptr owns it and frees it on each way
    // out of the test.
    std::unique_ptr<QWidget> screen(screens::make(name, {{QStringLiteral("id"), 7}}));
    if (shown.isEmpty()) {
        QVERIFY(!screen);
        return;
    }
    auto* label = qobject_cast<QLabel*>(screen.get());
    QVERIFY(label);
    QCOMPARE(label->text(), shown);
}

// ---- picture flight ----

void TestHomeShared::flightLandsOnTarget_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("beforePush");

    QTest::newRow("animated, page pushed first") << 1.0 << false;
    QTest::newRow("animated, page pushed after") << 1.0 << true;
    QTest::newRow("animations off") << 0.0 << true;
}

void TestHomeShared::flightLandsOnTarget()
{
    QFETCH(double, scale);
    QFETCH(bool, beforePush);

    const QString url = urlOf(newsFile(1));
    auto* list = new QWidget;
    auto* card = new CachedNetworkImage(url, list);
    card->setGeometry(40, 300, 200, 120);
    hero::setTag(card, QStringLiteral("news_1"));
    m_world->show(list);
    QTRY_COMPARE(card->state(), CachedNetworkImage::State::Ready);
    // The tag is what links the two pages: the flight finds its target on the new page by the tag
    // of the card it starts from.
    QCOMPARE(hero::find(list, QStringLiteral("news_1")), card);
    QCOMPARE(hero::tagOf(card), QStringLiteral("news_1"));

    auto* details = new QWidget;
    auto* picture = new CachedNetworkImage(url, details);
    picture->setGeometry(0, 0, 1280, 320);
    hero::setTag(picture, QStringLiteral("news_1"));
    new QLabel(QStringLiteral("title"), details);

    animation::setDurationScale(scale);
    // Measured before the push, since the page transition may move or hide the list. The flight
    // must start from this rectangle.
    const QRect from = rectInWindow(card);
    // Without animations the list is hidden as soon as the page is pushed,
    // so the flight sets off before (and waits for the page to show).
    if (!beforePush)
        m_world->navigator->push(SlideRightRoute(details));
    hero::fly(card, details, 300);
    if (beforePush)
        m_world->navigator->push(SlideRightRoute(details));
    QCOMPARE(hero::runningFlights(), 1);
    auto* flying = m_world->window->findChild<QWidget*>(QStringLiteral("heroFlight"));
    QVERIFY(flying);
    QCOMPARE(flying->geometry(), from);
    QVERIFY(flying->isVisible());
    QPointer<QWidget> watched(flying);
    // The log watches the flying snapshot, with the page's picture as the target whose effect is
    // looked at. It begins with the current geometry, which was just checked to be the card's.
    GeometryLog log(flying, picture);

    // The flight count and the widget are waited for separately: the count may reach 0 while the
    // widget is still due for deletion.
    QTRY_COMPARE(hero::runningFlights(), 0);
    QTRY_VERIFY(watched.isNull());
    QVERIFY(!m_world->window->findChild<QWidget*>(QStringLiteral("heroFlight")));
    // The page's picture shows again once the snapshot has landed.
    QVERIFY(!picture->graphicsEffect());
    if (scale > 0) {
        // On its way, from the card to where the page's picture is.
        QVERIFY2(log.rects.size() > 3, qPrintable(QString::number(log.rects.size())));
        QVERIFY(log.targetHidden);
        // The last rectangle must be the target's own, so the picture does not jump when the
        // snapshot gives way to it.
        QCOMPARE(log.rects.last(), rectInWindow(picture));
        QCOMPARE(rectInWindow(picture), QRect(0, 0, 1280, 320));
    } else {
        // Landed at once: it never moved.
        QCOMPARE(log.rects, QList<QRect>{from});
    }
}

void TestHomeShared::nothingFliesWithoutBothEnds_data()
{
    QTest::addColumn<QString>("missing");

    // Each row takes away one thing a flight needs. In every case the call must return without a
    // flight, an extra widget or an effect left on the page's picture.
    QTest::newRow("page without the tag") << QStringLiteral("target");
    QTest::newRow("source without a tag") << QStringLiteral("sourceTag");
    QTest::newRow("no page") << QStringLiteral("page");
    QTest::newRow("hidden source") << QStringLiteral("sourceShown");
}

void TestHomeShared::nothingFliesWithoutBothEnds()
{
    QFETCH(QString, missing);

    auto* list = new QWidget;
    auto* card = new QLabel(QStringLiteral("card"), list);
    card->setGeometry(10, 10, 100, 60);
    if (missing != QLatin1String("sourceTag"))
        hero::setTag(card, QStringLiteral("event_3"));
    m_world->show(list);
    if (missing == QLatin1String("sourceShown"))
        card->hide();

    auto* details = new QWidget;
    auto* picture = new QLabel(QStringLiteral("picture"), details);
    picture->setGeometry(0, 0, 300, 100);
    // In the row for a missing target the page does carry a tag, but another one. A search that
    // took any tagged widget would fail here.
    hero::setTag(picture, missing == QLatin1String("target") ? QStringLiteral("event_4") : QStringLiteral("event_3"));
    m_world->navigator->push(SlideRightRoute(details));
    // Brings the page to its final place at once, so the test does not depend on the state of the
    // push animation.
    m_world->navigator->finishTransition();

    hero::fly(card, missing == QLatin1String("page") ? nullptr : details, 300);
    // Read straight after the call: a flight that was only waiting to set off would already be
    // counted, as the landing test shows.
    QCOMPARE(hero::runningFlights(), 0);
    QVERIFY(!m_world->window->findChild<QWidget*>(QStringLiteral("heroFlight")));
    QVERIFY(!picture->graphicsEffect());
}

void TestHomeShared::pageDeletedMidFlight_data()
{
    QTest::addColumn<bool>("whileFlying");

    QTest::newRow("before it sets off") << false;
    QTest::newRow("while flying") << true;
}

void TestHomeShared::pageDeletedMidFlight()
{
    QFETCH(bool, whileFlying);

    auto* list = new QWidget;
    auto* card = new QLabel(QStringLiteral("card"), list);
    card->setGeometry(20, 400, 100, 60);
    hero::setTag(card, QStringLiteral("news_9"));
    m_world->show(list);

    // A page on the window itself, so deleting it leaves the navigator be.
    auto* details = new QWidget(m_world->window.get());
    details->setGeometry(0, 0, 600, 400);
    auto* picture = new QLabel(QStringLiteral("picture"), details);
    picture->setGeometry(0, 0, 600, 200);
    hero::setTag(picture, QStringLiteral("news_9"));
    details->show();

    animation::setDurationScale(1.0);
    // Five seconds, far longer than the test needs to see the first movement, so the page is
    // deleted with most of the flight still ahead.
    hero::fly(card, details, 5000);
    QCOMPARE(hero::runningFlights(), 1);
    auto* flying = m_world->window->findChild<QWidget*>(QStringLiteral("heroFlight"));
    QVERIFY(flying);
    QPointer<QWidget> watched(flying);
    GeometryLog log(flying);
    if (whileFlying) {
        // The first rectangle is the starting one entered by the log itself, so two mean that the
        // snapshot has moved. By then the page's picture must be hidden by its effect.
        QTRY_VERIFY(log.rects.size() >= 2);
        QCOMPARE(hero::runningFlights(), 1);
        QVERIFY(picture->graphicsEffect());
    }
    // Deletes the target picture along with the page. The flight must notice this in either state,
    // waiting or moving, and end by removing its own widget.
    delete details;
    QTRY_COMPARE(hero::runningFlights(), 0);
    QTRY_VERIFY(watched.isNull());
}

VELMORA_TEST_MAIN(TestHomeShared)
#include "tst_homeshared.moc"
