// The home pages' own assets: every animation loads and draws in the
// animation widget, every picture loads at the size its place needs, every
// interface icon draws in the colour it is given, and each stays small
// enough to ship.

#include "UI/Assets.h"
#include "Widget/LottieWidget.h"
#include "TestMain.h"

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QtTest>

namespace homeassets_test {

// Pixels that are not fully transparent.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                ++painted;
        }
    }
    return painted;
}

// Opaque pixels of any colour other than the one given.
int otherColourPixels(const QImage& image, const QColor& colour)
{
    int others = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && (pixel & RGB_MASK) != (colour.rgb() & RGB_MASK))
                ++others;
        }
    }
    return others;
}

// The smallest rectangle holding every painted pixel.
QRect paintedBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

constexpr qint64 kMaxAnimationBytes = 16 * 1024;
constexpr qint64 kMaxIconBytes = 2 * 1024;
constexpr qint64 kMaxPictureBytes = 150 * 1024;

} // namespace homeassets_test

using namespace homeassets_test;

class TestHomeAssets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void animation_data();
    void animation();
    void picture_data();
    void picture();
    void pictureAtItsDrawnSize_data();
    void pictureAtItsDrawnSize();
    void coverPictureHoldsOnlyThePartShown_data();
    void coverPictureHoldsOnlyThePartShown();
    void icon_data();
    void icon();
};

void TestHomeAssets::initTestCase()
{
    assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
}

void TestHomeAssets::animation_data()
{
    QTest::addColumn<QString>("asset");

    for (const char* name : {"news-networ", "event-scrolling", "carousel-swipe-animation", "blue-loading",
                             "notification-bell", "photo-activities", "photo", "video", "notifications", "library",
                             "calendar", "loading-star-waiting", "star-animation"}) {
        QTest::newRow(name) << QStringLiteral("assets/images/Animation/%1.json").arg(QLatin1String(name));
    }
}

void TestHomeAssets::animation()
{
    QFETCH(QString, asset);
    const QFileInfo file(assets::path(asset));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY2(file.size() <= kMaxAnimationBytes, qPrintable(QString::number(file.size())));

    LottieWidget animation(asset);
    QVERIFY(animation.isValid());
    QVERIFY(animation.frameCount() > 1);
    QVERIFY(animation.durationMs() > 0);

    // The first frame is what shows while animations are off: it draws.
    const QSize size(120, 120);
    const QImage first = animation.renderFrame(0, size);
    QCOMPARE(first.size(), size);
    QVERIFY(paintedPixels(first) > size.width() * size.height() / 50);
    // And it moves.
    bool moves = false;
    for (int frame = 1; frame < animation.frameCount() && !moves; frame += 5)
        moves = animation.renderFrame(frame, size) != first;
    QVERIFY(moves);
}

void TestHomeAssets::picture_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<qreal>("aspect");  // width / height
    QTest::addColumn<bool>("transparent");

    QTest::newRow("slider placeholder") << "assets/images/loading_slider.jpg" << QSize(960, 360) << 1280.0 / 480.0
                                        << false;
    QTest::newRow("footer banner") << "assets/images/post.jpg" << QSize(960, 300) << 1280.0 / 400.0 << false;
    QTest::newRow("second footer banner") << "assets/images/post2.jpg" << QSize(960, 300) << 1280.0 / 400.0
                                          << false;
    QTest::newRow("programme emblem") << "assets/images/pyp.png" << QSize(192, 192) << 1.0 << true;
    // Cropped into the books header and blurred behind the book pages.
    QTest::newRow("library") << "assets/images/Library.jpg" << QSize(1080, 720) << 1200.0 / 800.0 << false;
    // The school's mark in video poster boxes.
    QTest::newRow("school logo") << "assets/images/velmora.png" << QSize(384, 384) << 1.0 << true;
}

void TestHomeAssets::picture()
{
    QFETCH(QString, asset);
    QFETCH(QSize, minimum);
    QFETCH(qreal, aspect);
    QFETCH(bool, transparent);

    const QFileInfo file(assets::path(asset));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY2(file.size() <= kMaxPictureBytes, qPrintable(QString::number(file.size())));

    const QImage image(file.filePath());
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= minimum.width());
    QVERIFY(image.height() >= minimum.height());
    QVERIFY(image.width() <= 2 * minimum.width());
    QVERIFY(qAbs(qreal(image.width()) / image.height() - aspect) < 0.05);
    QVERIFY(!assets::pixmap(asset).isNull());

    QCOMPARE(image.hasAlphaChannel(), transparent);
    if (transparent) {
        // Clear around the emblem, solid in its middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 200);
    }
}

// Pictures are decoded at the size they are drawn: the same picture as the
// whole file scaled to that size, never larger than the file, and the sized
// pixmap carries the device pixel ratio it was asked for.
void TestHomeAssets::pictureAtItsDrawnSize_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("mode");

    const int fit = int(Qt::KeepAspectRatio);
    const int cover = int(Qt::KeepAspectRatioByExpanding);
    const int stretch = int(Qt::IgnoreAspectRatio);
    QTest::newRow("slider placeholder covering a low band") << "assets/images/loading_slider.jpg" << QSize(640, 160)
                                                            << cover;
    QTest::newRow("slider placeholder covering a tall band") << "assets/images/loading_slider.jpg" << QSize(300, 300)
                                                             << cover;
    QTest::newRow("footer banner across a narrow page") << "assets/images/post.jpg" << QSize(600, 188) << stretch;
    QTest::newRow("logo in a card") << "assets/images/icon.png" << QSize(40, 40) << fit;
    QTest::newRow("logo in a wide box") << "assets/images/icon2.png" << QSize(120, 30) << fit;
    QTest::newRow("box larger than the file") << "assets/images/icon.png" << QSize(900, 900) << fit;
}

void TestHomeAssets::pictureAtItsDrawnSize()
{
    QFETCH(QString, asset);
    QFETCH(QSize, box);
    QFETCH(int, mode);
    const auto aspect = Qt::AspectRatioMode(mode);

    const QImage whole(assets::path(asset));
    QVERIFY(!whole.isNull());
    QCOMPARE(assets::pixelSize(asset), whole.size());

    const QImage sized = assets::image(asset, box, aspect);
    const QSize expected = whole.size().scaled(box, aspect).boundedTo(whole.size());
    QCOMPARE(sized.size(), expected);
    // The same picture: the whole file scaled smoothly to that size.
    const QImage reference = whole.convertToFormat(sized.format())
                                 .scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < sized.height(); ++y) {
        for (int x = 0; x < sized.width(); ++x) {
            const QRgb a = sized.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                + std::abs(qAlpha(a) - qAlpha(b));
        }
    }
    const double mean = sum / (4.0 * sized.width() * sized.height());
    QVERIFY2(mean < 4, qPrintable(QString::number(mean)));

    // For a box in logical pixels at a device pixel ratio of 2.
    const QPixmap crisp = assets::pixmap(asset, QSizeF(box) / 2, 2.0, aspect);
    QCOMPARE(crisp.size(), expected);
    QCOMPARE(crisp.devicePixelRatio(), 2.0);
}

// A placeholder covering a box is decoded as the centred part the box shows,
// at most at the box's size: never the whole picture first.
void TestHomeAssets::coverPictureHoldsOnlyThePartShown_data()
{
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("expected");

    // loading_slider.jpg is 1280x480.
    QTest::newRow("low band, scaled down") << "assets/images/loading_slider.jpg" << QSize(640, 160) << QSize(640, 160);
    QTest::newRow("square, sides cut") << "assets/images/loading_slider.jpg" << QSize(300, 300) << QSize(300, 300);
    QTest::newRow("taller than the picture, not scaled up")
        << "assets/images/loading_slider.jpg" << QSize(1000, 500) << QSize(960, 480);
    QTest::newRow("the picture's own shape") << "assets/images/loading.jpg" << QSize(240, 180) << QSize(240, 180);
}

void TestHomeAssets::coverPictureHoldsOnlyThePartShown()
{
    QFETCH(QString, asset);
    QFETCH(QSize, box);
    QFETCH(QSize, expected);

    const QImage whole(assets::path(asset));
    QVERIFY(!whole.isNull());
    const QImage part = assets::coverImage(asset, box);
    QCOMPARE(part.size(), expected);
    QVERIFY(!part.hasAlphaChannel() || part.format() == QImage::Format_ARGB32_Premultiplied);

    // The same pixels as the whole picture scaled to cover the box and cut
    // around its centre.
    const QSize covering = whole.size().scaled(expected, Qt::KeepAspectRatioByExpanding);
    const QImage scaled = whole.convertToFormat(part.format())
                              .scaled(covering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage reference = scaled.copy((covering.width() - expected.width()) / 2,
                                         (covering.height() - expected.height()) / 2, expected.width(),
                                         expected.height());
    double sum = 0;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            const QRgb a = part.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    const double mean = sum / (3.0 * part.width() * part.height());
    QVERIFY2(mean < 6, qPrintable(QString::number(mean)));

    QVERIFY(assets::coverImage(asset, QSize()).isNull());

    // A page's picture fills its box exactly at any ratio, scaled up where
    // the file is smaller, and still shows the centred part.
    const QPixmap page = assets::coverPixmap(asset, QSizeF(box) / 2, 2.0);
    QCOMPARE(page.size(), box);
    QCOMPARE(page.devicePixelRatio(), 2.0);
    const QSize boxCovering = whole.size().scaled(box, Qt::KeepAspectRatioByExpanding);
    const QImage boxReference =
        whole.convertToFormat(part.format())
            .scaled(boxCovering, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .copy((boxCovering.width() - box.width()) / 2, (boxCovering.height() - box.height()) / 2, box.width(),
                  box.height());
    const QImage shown = page.toImage().convertToFormat(part.format());
    double pageSum = 0;
    for (int y = 0; y < box.height(); y += 3) {
        for (int x = 0; x < box.width(); x += 3) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = boxReference.pixel(x, y);
            pageSum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    const double pageMean = pageSum / (3.0 * ((box.width() + 2) / 3) * ((box.height() + 2) / 3));
    QVERIFY2(pageMean < 6, qPrintable(QString::number(pageMean)));
    QVERIFY(assets::coverPixmap(QStringLiteral("assets/images/no-such-picture.jpg"), QSizeF(box), 1.0).isNull());
}

void TestHomeAssets::icon_data()
{
    QTest::addColumn<QString>("name");

    for (const char* name : {"emoji_events", "bar_chart", "grade", "menu_book", "search", "cancel"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestHomeAssets::icon()
{
    QFETCH(QString, name);
    const QFileInfo file(assets::path(QStringLiteral("assets/icons/%1.svg").arg(name)));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    QVERIFY2(file.size() <= kMaxIconBytes, qPrintable(QString::number(file.size())));

    // Drawn in the colour asked for, in each of two colours; a solid shape
    // centred in its square, spanning two thirds of it clear of the edge.
    for (const QColor colour : {QColor(0x67, 0x50, 0xa4), QColor(Qt::white)}) {
        const QImage image = assets::iconPixmap(name, colour, 48).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        QVERIFY(paintedPixels(image) > 48 * 48 / 6);
        QCOMPARE(otherColourPixels(image, colour), 0);

        const QRect bounds = paintedBounds(image);
        QVERIFY2(QRect(1, 1, 46, 46).contains(bounds),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(bounds.x())
                                .arg(bounds.y())
                                .arg(bounds.width())
                                .arg(bounds.height())));
        QVERIFY(qMax(bounds.width(), bounds.height()) >= 48 * 2 / 3);
        QVERIFY(qAbs(bounds.center().x() - 24) <= 3);
        QVERIFY(qAbs(bounds.center().y() - 24) <= 3);
    }
    QVERIFY(!assets::icon(name, Qt::black).isNull());
}

VELMORA_TEST_MAIN(TestHomeAssets)
#include "tst_homeassets.moc"
