// The photo gallery and the single-photo viewer against the local school
// server: addresses per kind, counter, arrows and slider, a drag of the
// slider across a large album, the run-wide bars, the background and page
// direction settings, saving into Pictures/MyApp.

#include "ViewerTestSupport.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Setting/showType.h"
#include "Services/SlidingAppBar.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "Services/Viewer/GalleryWidget.h"
#include "Services/Viewer/ViewerSettingsSheet.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "SliderDrag.h"
#include "TestSchoolServer.h"
#include "TestMain.h"

#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

using namespace viewertest;

namespace {

Json sliderRows()
{
    return Json::parse(R"([{"img":"slide-1.jpg"},{"img":"slide-2.jpg"},{"img":"slide-3.jpg"},
                           {"img":"slide-1.jpg"},{"img":"slide-2.jpg"}])");
}

// The pages a gallery keeps: the photo shown and one on each side.
constexpr int kPagesKept = 3;

// An album of count photos, each of its own name.
Json albumRows(int count)
{
    Json rows = Json::array();
    for (int index = 0; index < count; ++index)
        rows.push_back(Json{{"img", "album-" + std::to_string(index) + ".jpg"}});
    return rows;
}

// The photo pages the gallery holds in its stack of pages now.
int livePages(GalleryPhotosWidget* gallery)
{
    auto* stack = gallery->findChild<QStackedWidget*>(QStringLiteral("galleryPages"));
    const QList<ZoomablePhotoView*> views = gallery->findChildren<ZoomablePhotoView*>();
    return int(std::count_if(views.cbegin(), views.cend(),
                             [stack](ZoomablePhotoView* view) { return stack->indexOf(view->parentWidget()) >= 0; }));
}

QStringList picturesSaved()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/MyApp"));
    return folder.entryList(QDir::Files);
}

} // namespace

class TestGallery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void postAddressesUseFileNames();
    void counterArrowsAndSlider();
    void dragAcrossLargeAlbumKeepsFewPages_data();
    void dragAcrossLargeAlbumKeepsFewPages();
    void photosLoadWithoutSharedHeaders();
    void barsCarryOverToTheNextGallery();
    void blackBackgroundIsRememberedAsNoBlur();
    void verticalShowTypeIsStoredForTheRun();
    void saveWritesRealFormatIntoPictures();
    void singlePhotoViewer();
    void singlePhotoSaveOfMissingPhotoSaysSo_data();
    void singlePhotoSaveOfMissingPhotoSaysSo();
    void screenshots();

private:
    GalleryPhotosWidget* openGallery(int start);

    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<GalleryPhotosWidget> m_gallery;
};

void TestGallery::init()
{
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    GalleryPhotosWidget::resetRunState();
    resetShowChapterType();
}

void TestGallery::cleanup()
{
    m_gallery.reset();
    m_school.reset();
    m_home.reset();
    GalleryPhotosWidget::resetRunState();
    resetShowChapterType();
}

GalleryPhotosWidget* TestGallery::openGallery(int start)
{
    m_gallery = std::make_unique<GalleryPhotosWidget>(sliderRows(), start, QStringLiteral("slider"), QStringLiteral("img"),
                                                      m_school->url(QStringLiteral("uploads/Slider/")));
    m_gallery->resize(480, 640);
    m_gallery->show();
    return m_gallery.get();
}

void TestGallery::postAddressesUseFileNames()
{
    const QString base = m_school->url(QStringLiteral("uploads/post/12/"));
    GalleryPhotosWidget post(Json::parse(R"(["a.jpg","b.jpg"])"), 0, QStringLiteral("Post"), QStringLiteral("img"), base);
    QCOMPARE(post.urls(), (QStringList{base + "a.jpg", base + "b.jpg"}));
    QCOMPARE(post.currentUrl(), base + QStringLiteral("a.jpg"));
    QCOMPARE(post.counterText(), QStringLiteral("1/2"));
    // The first photo is asked for first (the neighbour after it).
    QTRY_VERIFY(!m_school->server().requestsTo(QStringLiteral("uploads/post/12/a.jpg")).isEmpty());
}

void TestGallery::counterArrowsAndSlider()
{
    GalleryPhotosWidget* gallery = openGallery(3);
    auto* counter = gallery->findChild<QPushButton*>(QStringLiteral("counterButton"));
    auto* next = gallery->findChild<QToolButton*>(QStringLiteral("nextButton"));
    auto* previous = gallery->findChild<QToolButton*>(QStringLiteral("previousButton"));
    QVERIFY(counter && next && previous);
    QCOMPARE(counter->text(), QStringLiteral("4/5"));

    next->click();
    QCOMPARE(counter->text(), QStringLiteral("5/5"));
    next->click();  // on the fifth photo it stays
    QCOMPARE(counter->text(), QStringLiteral("5/5"));
    QCOMPARE(gallery->currentIndex(), 4);

    // One slider step per photo.
    QSlider* slider = gallery->slider();
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 4);
    QCOMPARE(slider->singleStep(), 1);
    QCOMPARE(slider->value(), 4);
    slider->setValue(1);
    QCOMPARE(counter->text(), QStringLiteral("2/5"));
    QCOMPARE(gallery->currentUrl(), m_school->url(QStringLiteral("uploads/Slider/slide-2.jpg")));
    QCOMPARE(slider->toolTip(), QStringLiteral("2"));

    previous->click();
    previous->click();  // on the first it stays
    QCOMPARE(counter->text(), QStringLiteral("1/5"));
    QCOMPARE(slider->value(), 0);

    // Keys page in the gallery's direction (horizontal by default).
    QTest::keyClick(gallery, Qt::Key_Right);
    QCOMPARE(gallery->currentIndex(), 1);
    QTest::keyClick(gallery, Qt::Key_Down);
    QCOMPARE(gallery->currentIndex(), 1);
}

void TestGallery::dragAcrossLargeAlbumKeepsFewPages_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

// The slider dragged with the mouse from the first photo of an album of
// 3,000 to its last: the pages stay the shown photo and its neighbours all
// the way, and the photo shown is the one the slider was let go on. A
// handle held still in the middle shows the photo under it.
void TestGallery::dragAcrossLargeAlbumKeepsFewPages()
{
    QFETCH(Qt::LayoutDirection, direction);
    constexpr int kPhotos = 3000;
    const QString base = m_school->url(QStringLiteral("uploads/Slider/"));
    m_gallery = std::make_unique<GalleryPhotosWidget>(albumRows(kPhotos), 0, QStringLiteral("slider"),
                                                      QStringLiteral("img"), base);
    GalleryPhotosWidget* gallery = m_gallery.get();
    gallery->setLayoutDirection(direction);
    gallery->resize(480, 640);
    gallery->show();
    QVERIFY(QTest::qWaitForWindowExposed(gallery));
    QSlider* slider = gallery->slider();
    QCOMPARE(slider->maximum(), kPhotos - 1);
    QCOMPARE(livePages(gallery), 2);

    // Held still half way: the photo under the handle is shown.
    int most = 0;
    sliderdrag::drag(slider, kPhotos / 2, 20, [&](int) { most = std::max(most, livePages(gallery)); }, false);
    const int held = slider->sliderPosition();
    QVERIFY2(held > kPhotos / 4 && held < kPhotos * 3 / 4, qPrintable(QString::number(held)));
    QTRY_COMPARE(gallery->currentIndex(), held);
    QCOMPARE(gallery->counterText(), QStringLiteral("%1/%2").arg(held + 1).arg(kPhotos));
    QTest::mouseRelease(gallery->windowHandle(), Qt::LeftButton, {},
                        slider->mapTo(gallery, sliderdrag::handleCentre(slider, held)));
    QTRY_VERIFY(livePages(gallery) <= kPagesKept);

    // On to the last photo and let go.
    sliderdrag::drag(slider, kPhotos - 1, 60, [&](int) { most = std::max(most, livePages(gallery)); });
    QVERIFY2(most <= kPagesKept, qPrintable(QStringLiteral("%1 pages alive").arg(most)));
    QCOMPARE(slider->value(), kPhotos - 1);
    QCOMPARE(gallery->currentIndex(), kPhotos - 1);
    QCOMPARE(gallery->findChild<QPushButton*>(QStringLiteral("counterButton"))->text(),
             QStringLiteral("%1/%1").arg(kPhotos));
    QCOMPARE(gallery->currentUrl(), base + QStringLiteral("album-%1.jpg").arg(kPhotos - 1));
    QTRY_VERIFY(!m_school->server().requestsTo(QStringLiteral("uploads/Slider/album-%1.jpg").arg(kPhotos - 1)).isEmpty());
    QTRY_COMPARE(livePages(gallery), 2);
}

void TestGallery::photosLoadWithoutSharedHeaders()
{
    GalleryPhotosWidget* gallery = openGallery(0);
    QTRY_VERIFY_WITH_TIMEOUT(gallery->currentView() && gallery->currentView()->hasPhoto(), 10000);
    const QList<RecordedRequest> requests = m_school->server().requestsTo(QStringLiteral("uploads/Slider/slide-1.jpg"));
    QVERIFY(!requests.isEmpty());
    QVERIFY(!requests.first().hasHeader("authorization"));
    QVERIFY(!requests.first().hasHeader("x-api-key"));

    // A missing photo leaves the loading picture and the gallery usable.
    GalleryPhotosWidget broken(Json::parse(R"([{"img":"none.jpg"},{"img":"slide-1.jpg"}])"), 0, QStringLiteral("slider"),
                               QStringLiteral("img"), m_school->url(QStringLiteral("uploads/Slider/")));
    broken.resize(300, 300);
    broken.show();
    QTRY_VERIFY(!m_school->server().requestsTo(QStringLiteral("uploads/Slider/none.jpg")).isEmpty());
    QTest::qWait(100);
    QVERIFY(!broken.currentView()->hasPhoto());
    broken.next();
    QCOMPARE(broken.counterText(), QStringLiteral("2/2"));
}

void TestGallery::barsCarryOverToTheNextGallery()
{
    GalleryPhotosWidget* gallery = openGallery(0);
    QVERIFY(GalleryPhotosWidget::barsShown());
    auto* bottom = gallery->findChild<QWidget*>(QStringLiteral("galleryBottomBar"));
    auto* save = gallery->findChild<QPushButton*>(QStringLiteral("saveButton"));
    QVERIFY(bottom->isVisible() && save->isVisible());

    // A tap on the photo hides the bars.
    QTest::mouseClick(gallery->currentView()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
    QVERIFY(!GalleryPhotosWidget::barsShown());
    QVERIFY(!bottom->isVisible() && !save->isVisible());
    QVERIFY(!gallery->findChild<SlidingAppBar*>()->isBarVisible());
    m_gallery.reset();

    // The next gallery of the run opens with its bars hidden; a tap shows them.
    gallery = openGallery(1);
    bottom = gallery->findChild<QWidget*>(QStringLiteral("galleryBottomBar"));
    QVERIFY(!bottom->isVisible());
    QTest::mouseClick(gallery->currentView()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
    QVERIFY(bottom->isVisible());
    QVERIFY(gallery->findChild<SlidingAppBar*>()->isBarVisible());
}

void TestGallery::blackBackgroundIsRememberedAsNoBlur()
{
    GalleryPhotosWidget* gallery = openGallery(0);
    QVERIFY(gallery->isBlurred());  // no preference yet: blurred
    gallery->findChild<QToolButton*>(QStringLiteral("settingsButton"))->click();
    auto* sheet = gallery->findChild<ViewerSettingsSheet*>();
    QVERIFY(sheet);
    auto* black = sheet->findChild<QPushButton*>(QStringLiteral("colourChoice1"));
    QCOMPARE(black->text(), QStringLiteral("اسود"));
    black->click();
    QCOMPARE(gallery->backgroundColor(), QColor(0, 0, 0, 222));
    QVERIFY(!gallery->isBlurred());
    QCOMPARE(services().preferences().flag(QStringLiteral("backgroundTran"), true), false);
    QTRY_VERIFY(!gallery->findChild<ViewerSettingsSheet*>());
    m_gallery.reset();

    // Only the blur flag is kept: the next gallery shows white, not blurred.
    gallery = openGallery(0);
    QVERIFY(!gallery->isBlurred());
    QCOMPARE(gallery->backgroundColor(), QColor(Qt::white));

    // Transparent turns the blur back on and stores it.
    gallery->openSettings();
    gallery->findChild<ViewerSettingsSheet*>()->findChild<QPushButton*>(QStringLiteral("colourChoice2"))->click();
    QVERIFY(gallery->isBlurred());
    QCOMPARE(services().preferences().flag(QStringLiteral("backgroundTran"), false), true);
}

void TestGallery::verticalShowTypeIsStoredForTheRun()
{
    GalleryPhotosWidget* gallery = openGallery(0);
    QVERIFY(!gallery->isVertical());
    gallery->openSettings();
    auto* vertical = gallery->findChild<ViewerSettingsSheet*>()->findChild<QPushButton*>(QStringLiteral("showTypeChoice1"));
    QCOMPARE(vertical->text(), QStringLiteral("عمودي"));
    vertical->click();
    QCOMPARE(showChapterType(), QStringLiteral("vertical"));
    QCOMPARE(services().preferences().text(QStringLiteral("show_chapter_type")), QStringLiteral("vertical"));
    QVERIFY(gallery->isVertical());
    // Vertical paging: Down goes on, Right does not.
    QTest::keyClick(gallery, Qt::Key_Down);
    QCOMPARE(gallery->currentIndex(), 1);
    QTest::keyClick(gallery, Qt::Key_Right);
    QCOMPARE(gallery->currentIndex(), 1);
}

void TestGallery::saveWritesRealFormatIntoPictures()
{
    GalleryPhotosWidget* gallery = openGallery(2);
    QVERIFY(picturesSaved().isEmpty());
    gallery->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(picturesSaved().size(), 1, 10000);
    const QString saved = picturesSaved().first();
    QVERIFY2(saved.endsWith(QLatin1String(".jpg")), qPrintable(saved));
    const QString picture = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/MyApp/") + saved;
    QCOMPARE(readAll(picture), readAll(QDir(SchoolServer::defaultFilesDirectory()).filePath(QStringLiteral("uploads/Slider/slide-3.jpg"))));
    QTRY_COMPARE(shownMessage(gallery), QStringLiteral("تم حفظ الصورة بنجاح"));

    // A second save makes a second file.
    gallery->findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(picturesSaved().size(), 2, 10000);
}

void TestGallery::singlePhotoViewer()
{
    services().preferences().setValue(QStringLiteral("backgroundTran"), false);
    GalleryWidget viewer(m_school->url(QStringLiteral("uploads/News/news-1.jpg")));
    viewer.resize(400, 500);
    viewer.show();
    // Stored false: white, no blurred photo behind.
    QVERIFY(!viewer.isBlurred());
    QCOMPARE(viewer.backgroundColor(), QColor(Qt::white));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.view()->hasPhoto(), 10000);

    // Its bars are its own: a tap hides them here without touching the galleries'.
    QVERIFY(viewer.barsShown());
    QTest::mouseClick(viewer.view()->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
    QVERIFY(!viewer.barsShown());
    QVERIFY(!viewer.findChild<QPushButton*>(QStringLiteral("saveButton"))->isVisible());
    QVERIFY(GalleryPhotosWidget::barsShown());

    // Zoom starts contained and has room to grow.
    QCOMPARE(viewer.view()->zoom(), 1.0);
    viewer.view()->setZoom(6.0);
    QCOMPARE(viewer.view()->zoom(), 6.0);
    viewer.view()->resetView();
    QCOMPARE(viewer.view()->zoom(), 1.0);
}

// In the interface's language: the viewer's own buttons are.
// Before: the Arabic sentence under an English viewer.
void TestGallery::singlePhotoSaveOfMissingPhotoSaysSo_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Arabic") << QStringLiteral("ar") << QStringLiteral("حدث خطأ أثناء تحميل الصورة");
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("The picture could not be downloaded.");
}

void TestGallery::singlePhotoSaveOfMissingPhotoSaysSo()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    const QString before = session().lang;
    session().lang = language;
    const auto restore = qScopeGuard([before] { session().lang = before; });
    GalleryWidget viewer(m_school->url(QStringLiteral("uploads/News/none.jpg")));
    viewer.resize(300, 300);
    viewer.show();
    viewer.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(shownMessage(&viewer), shown, 10000);
    QVERIFY(picturesSaved().isEmpty());
}

void TestGallery::screenshots()
{
    GalleryPhotosWidget* gallery = openGallery(1);
    QVERIFY(QTest::qWaitForWindowExposed(gallery));
    QTRY_VERIFY_WITH_TIMEOUT(gallery->currentView()->hasPhoto(), 10000);
    QVERIFY(saveScreenshot(gallery, QStringLiteral("gallery")));

    gallery->openSettings();
    QVERIFY(saveScreenshot(gallery, QStringLiteral("gallery-settings")));

    GalleryWidget viewer(m_school->url(QStringLiteral("uploads/News/news-2.jpg")));
    viewer.resize(480, 640);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTRY_VERIFY_WITH_TIMEOUT(viewer.view()->hasPhoto(), 10000);
    QVERIFY(saveScreenshot(&viewer, QStringLiteral("photo-viewer")));
}

VELMORA_TEST_MAIN(TestGallery)
#include "tst_gallery.moc"
