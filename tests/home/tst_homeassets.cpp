// The home pages' own assets: every animation loads and draws in the
// animation widget, every picture loads at the size its place needs, and
// each stays small enough to ship.

#include "UI/Assets.h"
#include "Widget/LottieWidget.h"
#include "TestMain.h"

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

constexpr qint64 kMaxAnimationBytes = 16 * 1024;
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
};

void TestHomeAssets::initTestCase()
{
    assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
}

void TestHomeAssets::animation_data()
{
    QTest::addColumn<QString>("asset");

    for (const char* name : {"news-networ", "event-scrolling", "carousel-swipe-animation", "blue-loading",
                             "notification-bell", "photo-activities"}) {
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

VELMORA_TEST_MAIN(TestHomeAssets)
#include "tst_homeassets.moc"
