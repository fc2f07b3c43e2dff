// The photos page of the home page's media tab against the local school
// server: it asks for the galleries and then the first page of photos, a
// gallery tab sends its name escaped (or no name for the unclassified
// photos), the media tabs open and close it, the floating button cycles the
// columns, a tap opens the viewer on the whole list (and the viewer reads
// the album's further pages, so its count and arrows reach the whole album),
// only the cells near the viewport exist, and a failed first load keeps the
// waiting animation.

#include "../home/HomeTestSupport.h"

#include "Home/Home.h"
#include "Home/Photos.h"
#include "Providers/Photos_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LoadingStrip.h"
#include "Widget/NoMoreData.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include <algorithm>
#include <memory>

namespace photos_test {

const QString kPhotosPath = QStringLiteral("API/Photos_show.php");

bool isGalleryRequest(const RecordedRequest& request)
{
    return request.queryValue(QStringLiteral("GET_gallery")) == QLatin1String("true");
}

QList<RecordedRequest> photoListRequests(SchoolServer& server)
{
    QList<RecordedRequest> list;
    for (const RecordedRequest& request : server.requestsTo(kPhotosPath)) {
        if (!isGalleryRequest(request))
            list.append(request);
    }
    return list;
}

int galleryRequests(SchoolServer& server)
{
    const QList<RecordedRequest> requests = server.requestsTo(kPhotosPath);
    return int(std::count_if(requests.cbegin(), requests.cend(), isGalleryRequest));
}

using hometest::tap;

// The cells that exist now, by photo index.
QList<QWidget*> cellsOf(QWidget* page)
{
    QList<QWidget*> cells;
    for (QWidget* cell : page->findChildren<QWidget*>(QStringLiteral("photoCell"))) {
        if (cell->isVisible())
            cells.append(cell);
    }
    std::sort(cells.begin(), cells.end(), [](QWidget* a, QWidget* b) {
        return a->property("photoIndex").toInt() < b->property("photoIndex").toInt();
    });
    return cells;
}

QWidget* cellAt(QWidget* page, int index)
{
    for (QWidget* cell : cellsOf(page)) {
        if (cell->property("photoIndex").toInt() == index)
            return cell;
    }
    return nullptr;
}

QAbstractButton* tabLabelled(QWidget* page, const QString& label)
{
    for (auto* tab : page->findChildren<QAbstractButton*>(QStringLiteral("photosGalleryTab"))) {
        if (shownButtonText(tab->text()) == label)
            return tab;
    }
    return nullptr;
}

QStringList tabLabels(QWidget* page)
{
    QList<QAbstractButton*> tabs = page->findChildren<QAbstractButton*>(QStringLiteral("photosGalleryTab"));
    std::sort(tabs.begin(), tabs.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->property("galleryIndex").toInt() < b->property("galleryIndex").toInt();
    });
    QStringList labels;
    for (QAbstractButton* tab : tabs)
        labels.append(shownButtonText(tab->text()));
    return labels;
}

bool isWaiting(QWidget* page)
{
    auto* animation = page->findChild<QWidget*>(QStringLiteral("photosLoading"));
    return animation && animation->isVisible();
}

} // namespace photos_test

class TestPhotos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnCycle_data();
    void columnCycle();
    void galleryLabel_data();
    void galleryLabel();

    void opensWithGalleriesThenFirstPage();
    void floatingButtonCyclesGrid();
    void choosingGallerySendsItsName_data();
    void choosingGallerySendsItsName();
    void mediaTabsOpenAndClosePhotos();
    void tapOnFifthPhotoOpensViewer();
    void furtherPagesShowStripThenBanner();
    void viewerReachesTheWholeAlbum();
    void gridMirrorsAndKeepsFewCells_data();
    void gridMirrorsAndKeepsFewCells();
    void failedFirstLoadShowsFailure();
    void failedGalleryLoadKeepsWaiting();

private:
    Photos* showPhotos();

    std::unique_ptr<hometest::World> m_world;
};

void TestPhotos::init()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
}

void TestPhotos::cleanup()
{
    m_world.reset();
}

Photos* TestPhotos::showPhotos()
{
    return m_world->show(new Photos);
}

void TestPhotos::columnCycle_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("icon");
    QTest::newRow("1") << 1 << 2 << "list";
    QTest::newRow("2") << 2 << 3 << "view_list";
    QTest::newRow("3") << 3 << 4 << "list";
    QTest::newRow("4 wraps") << 4 << 1 << "view_list";
}

void TestPhotos::columnCycle()
{
    QFETCH(int, columns);
    QFETCH(int, next);
    QFETCH(QString, icon);
    QCOMPARE(Photos::nextColumnCount(columns), next);
    QCOMPARE(Photos::columnIconName(columns), icon);

    // Four presses from the start come back to it.
    int count = Photos::kStartColumns;
    for (int i = 0; i < 4; ++i)
        count = Photos::nextColumnCount(count);
    QCOMPARE(count, 3);
}

void TestPhotos::galleryLabel_data()
{
    QTest::addColumn<QString>("rowJson");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::newRow("JSON null, ar") << "{\"gallery\": null}" << "ar" << QStringLiteral("بدون تصنيف");
    QTest::newRow("JSON null, en") << "{\"gallery\": null}" << "en" << "No classification";
    QTest::newRow("text null") << "{\"gallery\": \"null\"}" << "en" << "No classification";
    QTest::newRow("missing key") << "{}" << "ar" << QStringLiteral("بدون تصنيف");
    QTest::newRow("name") << "{\"gallery\": \"Art & Music\"}" << "en" << "Art & Music";
    QTest::newRow("Arabic name") << QStringLiteral("{\"gallery\": \"حفل التخرج\"}") << "en"
                                 << QStringLiteral("حفل التخرج");
    QTest::newRow("Null is a name") << "{\"gallery\": \"Null\"}" << "en" << "Null";
}

void TestPhotos::galleryLabel()
{
    QFETCH(QString, rowJson);
    QFETCH(QString, language);
    QFETCH(QString, label);
    const Json row = Json::parse(rowJson.toStdString());
    QCOMPARE(Photos::galleryLabel(row, Languages::of(language)), label);
}

void TestPhotos::opensWithGalleriesThenFirstPage()
{
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());

    // The gallery names and page 0 of every photo, asked together: they
    // travel on separate connections, so the server may see either first.
    QCOMPARE(photos_test::galleryRequests(m_world->server()), 1);
    const QList<RecordedRequest> pages = photos_test::photoListRequests(m_world->server());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().queryValue(QStringLiteral("_page")), QStringLiteral("0"));
    QCOMPARE(pages.first().queryValue(QStringLiteral("_limit")), QStringLiteral("20"));
    QVERIFY(!pages.first().hasQuery(QStringLiteral("gallery")));

    // One tab per gallery, in the server's order, the first chosen.
    QCOMPARE(photos_test::tabLabels(page), (QStringList{QStringLiteral("بدون تصنيف"), QStringLiteral("حفل التخرج"),
                                          QStringLiteral("Sports Day"), QStringLiteral("رحلة مدرسية"),
                                          QStringLiteral("Art & Music")}));
    // A gallery's "&" is a letter of its name, never a shortcut.
    QVERIFY(QKeySequence::mnemonic(photos_test::tabLabelled(page, QStringLiteral("Art & Music"))->text()).isEmpty());
    QVERIFY(photos_test::tabLabelled(page, QStringLiteral("بدون تصنيف"))->property("selected").toBool());
    QCOMPARE(page->currentGallery(), 0);

    // The grid of the first page, three to a row, no longer waiting.
    QVERIFY(!photos_test::isWaiting(page));
    QTRY_VERIFY(!photos_test::cellsOf(page).isEmpty());
    QCOMPARE(page->columnCount(), 3);
    QCOMPARE(photos_test::cellsOf(page).first()->property("photoIndex").toInt(), 0);
    QVERIFY(page->findChild<QAbstractButton*>(QStringLiteral("photosColumnsButton"))->isVisible());

    // A language switch relabels the unclassified tab and mirrors the grid.
    QVERIFY(photos_test::cellAt(page, 0)->x() > photos_test::cellAt(page, 1)->x());
    m_world->setLanguage(QStringLiteral("en"));
    QTRY_COMPARE(photos_test::tabLabels(page).first(), QStringLiteral("No classification"));
    QTRY_VERIFY(photos_test::cellAt(page, 0)->x() < photos_test::cellAt(page, 1)->x());
    QCOMPARE(int(photos_test::photoListRequests(m_world->server()).size()), 1);
}

void TestPhotos::floatingButtonCyclesGrid()
{
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(photos_test::cellsOf(page).size() >= 4);
    auto* button = page->findChild<QAbstractButton*>(QStringLiteral("photosColumnsButton"));
    QVERIFY(button);
    const QList<int> steps{4, 1, 2, 3};
    for (int columns : steps) {
        photos_test::tap(button);
        QCOMPARE(page->columnCount(), columns);
        QCOMPARE(button->property("iconName").toString(), Photos::columnIconName(columns));
        // Square cells, as many to a row as the count: 5 between, 5 at the sides.
        QWidget* first = photos_test::cellAt(page, 0);
        QVERIFY(first);
        const int width = first->parentWidget()->width();
        const int side = (width - 2 * Photos::kSideInset - (columns - 1) * Photos::kGap) / columns;
        QCOMPARE(first->width(), side);
        QCOMPARE(first->height(), side);
        QCOMPARE(first->y(), Photos::kEndInset);
        if (columns > 1) {
            QWidget* second = photos_test::cellAt(page, 1);
            QVERIFY(second);
            QCOMPARE(second->y(), first->y());
            QCOMPARE(std::abs(second->x() - first->x()), side + Photos::kGap);
        }
    }
    QCOMPARE(page->columnCount(), Photos::kStartColumns);
}

void TestPhotos::choosingGallerySendsItsName_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("Arabic name")
        << QStringLiteral("رحلة مدرسية") << QStringLiteral("رحلة مدرسية")
        << QByteArray("&gallery=%D8%B1%D8%AD%D9%84%D8%A9%20%D9%85%D8%AF%D8%B1%D8%B3%D9%8A%D8%A9");
    QTest::newRow("ampersand") << "Art & Music" << "Art & Music" << QByteArray("&gallery=Art%20%26%20Music");
    QTest::newRow("no classification") << QStringLiteral("بدون تصنيف") << QString() << QByteArray();
}

void TestPhotos::choosingGallerySendsItsName()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QByteArray, encoded);

    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());
    // Start from another gallery, so every row chooses something new.
    photos_test::tap(photos_test::tabLabelled(page, QStringLiteral("حفل التخرج")));
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    const int before = int(photos_test::photoListRequests(m_world->server()).size());

    QAbstractButton* tab = photos_test::tabLabelled(page, label);
    QVERIFY(tab);
    photos_test::tap(tab);
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(!photos_test::isWaiting(page));
    QVERIFY(tab->property("selected").toBool());
    QCOMPARE(page->currentGallery(), tab->property("galleryIndex").toInt());

    // A list read before shows from the cache while the server is asked.
    QTRY_COMPARE(int(photos_test::photoListRequests(m_world->server()).size()), before + 1);
    const QList<RecordedRequest> lists = photos_test::photoListRequests(m_world->server());
    const RecordedRequest& request = lists.last();
    QCOMPARE(request.queryValue(QStringLiteral("_page")), QStringLiteral("0"));
    if (name.isEmpty()) {
        QVERIFY(!request.hasQuery(QStringLiteral("gallery")));
        // Every photo, from the start of the list.
        QCOMPARE(json::field(provider.items().first(), "id"), QStringLiteral("50"));
    } else {
        QVERIFY2(request.rawQuery.endsWith(encoded), request.rawQuery.constData());
        QCOMPARE(request.queryValue(QStringLiteral("gallery")), name);
        for (const Json& row : provider.items())
            QCOMPARE(json::field(row, "gallery"), name);
    }
    // The grid starts again at the chosen gallery's first photo.
    QTRY_VERIFY(photos_test::cellAt(page, 0));
    QVERIFY(photos_test::cellsOf(page).size() <= provider.size());
    QCOMPARE(page->findChild<QScrollArea*>(QStringLiteral("photosGridArea"))->verticalScrollBar()->value(), 0);
}

void TestPhotos::mediaTabsOpenAndClosePhotos()
{
    auto* gallery = m_world->show(new Gallery);
    auto& provider = ProviderList::get<Photos_Provider>();
    QCOMPARE(gallery->currentIndex(), 0);
    auto* photos = gallery->findChild<Photos*>();
    QVERIFY(photos);
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());
    QCOMPARE(int(photos_test::photoListRequests(m_world->server()).size()), 1);
    QCOMPARE(photos_test::galleryRequests(m_world->server()), 1);
    QVERIFY(provider.controller());
    QVERIFY(provider.isLoadMoreAttached());

    // Leaving for the videos closes the photos: the page and its controller
    // go, and nothing listens for further pages.
    gallery->setCurrentIndex(1);
    QVERIFY(!gallery->findChild<Photos*>());
    QVERIFY(!provider.controller());
    QVERIFY(!provider.isLoadMoreAttached());
    QCOMPARE(int(photos_test::photoListRequests(m_world->server()).size()), 1);

    // Back: a fresh page asks again, once.
    gallery->setCurrentIndex(0);
    auto* again = gallery->findChild<Photos*>();
    QVERIFY(again);
    // The names and the first page travel on separate connections: either
    // may reach the server first.
    QTRY_COMPARE(int(photos_test::photoListRequests(m_world->server()).size()), 2);
    QTRY_COMPARE(photos_test::galleryRequests(m_world->server()), 2);
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());
    QVERIFY(provider.controller());
    QVERIFY(provider.isLoadMoreAttached());
    QCOMPARE(again->columnCount(), Photos::kStartColumns);
}

void TestPhotos::tapOnFifthPhotoOpensViewer()
{
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(photos_test::cellAt(page, 4));
    QWidget* fifth = photos_test::cellAt(page, 4);

    photos_test::tap(fifth);
    auto* viewer = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
    QVERIFY(viewer);
    QCOMPARE(viewer->currentIndex(), 4);
    QCOMPARE(viewer->count(), int(provider.size()));
    // The double slash after the base address is part of the address.
    const QString base = appSettings().apiBaseUrl + QStringLiteral("/Photos/");
    QVERIFY(appSettings().apiBaseUrl.endsWith(QLatin1Char('/')));
    QVERIFY(base.contains(QStringLiteral("//Photos/")));
    QCOMPARE(viewer->currentUrl(), base + json::field(provider.items().at(4), "image"));
    for (int i = 0; i < provider.size(); ++i)
        QCOMPARE(viewer->urls().at(i), base + json::field(provider.items().at(i), "image"));
}

void TestPhotos::furtherPagesShowStripThenBanner()
{
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(photos_test::cellAt(page, 0));
    auto* strip = page->findChild<LoadingStrip*>();
    QVERIFY(strip && !strip->isVisible());

    // Near the end, the next page is asked for with the strip under the grid.
    m_world->server().setFault(photos_test::kPhotosPath, Fault{.delayMs = 400, .times = 1});
    QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("photosGridArea"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(strip->isVisible());
    QCOMPARE(strip->height(), LoadingStrip::kHeight);
    QTRY_COMPARE(int(provider.size()), 40);
    QTRY_VERIFY(!strip->isVisible());
    QVERIFY(!page->findChild<NoMoreData*>());
    QCOMPARE(photos_test::photoListRequests(m_world->server()).last().queryValue(QStringLiteral("_page")),
             QStringLiteral("1"));

    // Scrolled on until an empty page ends the list: the banner shows.
    QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), !provider.hasNextPage()), 10000);
    QCOMPARE(int(provider.size()), int(m_world->school().data().value("photos").size()));
    QTRY_VERIFY(page->findChild<NoMoreData*>() && page->findChild<NoMoreData*>()->isVisible());
}

// An album of 75 photos read 20 at a time: the viewer opened from the first
// page says it may hold more, reads the rest, and then counts and pages
// through all 75.
void TestPhotos::viewerReachesTheWholeAlbum()
{
    constexpr int kAlbum = 75;
    Json album = Json::array();
    for (int index = 0; index < kAlbum; ++index) {
        album.push_back(Json{{"id", std::to_string(kAlbum - index)},
                             {"image", "album-" + std::to_string(index) + ".jpg"},
                             {"gallery", nullptr}});
    }
    m_world->school().data().value("photos") = album;
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QTRY_VERIFY(photos_test::cellAt(page, 4));
    QCOMPARE(int(provider.size()), 20);

    // The viewer's first further page is held back while its count is read.
    m_world->server().setFault(photos_test::kPhotosPath, Fault{.delayMs = 400, .times = 1});
    photos_test::tap(photos_test::cellAt(page, 4));
    auto* viewer = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
    QVERIFY(viewer);
    m_world->navigator->finishTransition();
    auto* counter = viewer->findChild<QPushButton*>(QStringLiteral("counterButton"));
    auto* next = viewer->findChild<QAbstractButton*>(QStringLiteral("nextButton"));
    QVERIFY(counter && next);
    // The first page came full: the count says more may come.
    QCOMPARE(counter->text(), bidi::isolateLtr(QStringLiteral("5/20+")));
    QTRY_COMPARE(counter->text(), QStringLiteral("5/%1").arg(kAlbum));
    QCOMPARE(viewer->slider()->maximum(), kAlbum - 1);

    for (int step = 5; step < kAlbum; ++step)
        QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(counter->text(), QStringLiteral("%1/%1").arg(kAlbum));
    const QString base = appSettings().apiBaseUrl + QStringLiteral("/Photos/");
    QCOMPARE(viewer->currentUrl(), base + QStringLiteral("album-%1.jpg").arg(kAlbum - 1));
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(viewer->currentIndex(), kAlbum - 1);
    viewer->setFocus();
    QTest::keyClick(viewer, Qt::Key_PageUp);
    QCOMPARE(counter->text(), QStringLiteral("%1/%2").arg(kAlbum - 1).arg(kAlbum));
    QCOMPARE(viewer->currentUrl(), base + QStringLiteral("album-%1.jpg").arg(kAlbum - 2));
}

void TestPhotos::gridMirrorsAndKeepsFewCells_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("ar") << "ar";
    QTest::newRow("en") << "en";
}

void TestPhotos::gridMirrorsAndKeepsFewCells()
{
    QFETCH(QString, language);
    m_world->setLanguage(language);
    const bool rightToLeft = language == QLatin1String("ar");
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());
    QTRY_VERIFY(photos_test::cellAt(page, 1));

    // The first photo and the first tab at the start edge.
    QWidget* first = photos_test::cellAt(page, 0);
    QWidget* second = photos_test::cellAt(page, 1);
    QCOMPARE(first->x() > second->x(), rightToLeft);
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("photosGridArea"));
    const int edge = rightToLeft ? area->viewport()->width() - first->geometry().right() - 1 : first->x();
    QCOMPARE(edge, Photos::kSideInset);
    QAbstractButton* firstTab = photos_test::tabLabelled(page, Languages::of(language).noClassification());
    QAbstractButton* secondTab = photos_test::tabLabelled(page, QStringLiteral("حفل التخرج"));
    QVERIFY(firstTab && secondTab);
    QCOMPARE(firstTab->mapTo(page, QPoint()).x() > secondTab->mapTo(page, QPoint()).x(), rightToLeft);
    // The floating button in the end corner.
    auto* button = page->findChild<QAbstractButton*>(QStringLiteral("photosColumnsButton"));
    QCOMPARE(button->geometry().center().x() < page->width() / 2, rightToLeft);

    // One photo to a row: only the cells in and around the viewport exist.
    page->setColumnCount(1);
    QCOMPARE(int(provider.size()), 20);
    QTRY_VERIFY(photos_test::cellsOf(page).size() <= 3);
    QVERIFY(photos_test::cellAt(page, 0));
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    QTRY_VERIFY(!photos_test::cellAt(page, 0));
    QVERIFY(photos_test::cellsOf(page).size() <= 4);
    for (QWidget* cell : photos_test::cellsOf(page)) {
        const QRect shown = cell->geometry().translated(0, -area->verticalScrollBar()->value());
        QVERIFY(shown.bottom() > -shown.height() * 2 && shown.top() < area->viewport()->height() + shown.height() * 2);
    }
}

void TestPhotos::failedFirstLoadShowsFailure()
{
    // Nothing cached and no answer, for the names and the photos alike.
    m_world->server().setFault(photos_test::kPhotosPath, Fault{.status = 503});
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QVERIFY(photos_test::isWaiting(page));
    QTRY_VERIFY(!photos_test::photoListRequests(m_world->server()).isEmpty());
    // The provider has given up on the first page.
    QTRY_VERIFY(!provider.isFirstLoadRunning());

    // The page says the load failed (with a retry) instead of waiting on.
    QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("photosFailure"))->isVisible());
    QVERIFY(!photos_test::isWaiting(page));
    QVERIFY(photos_test::cellsOf(page).isEmpty());
    // No gallery tabs either: the row takes no room.
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("photosGalleryTabs"))->isVisible());
    QVERIFY(!page->findChild<LoadingStrip*>()->isVisible());
}

void TestPhotos::failedGalleryLoadKeepsWaiting()
{
    Photos* page = showPhotos();
    auto& provider = ProviderList::get<Photos_Provider>();
    QTRY_VERIFY(!provider.isFirstLoadRunning() && !provider.isGalleryLoading());
    QTRY_VERIFY(photos_test::cellAt(page, 0));

    // The chosen gallery's photos do not come: the page waits rather than
    // show the photos of the gallery before under the new tab.
    m_world->server().setFault(photos_test::kPhotosPath, Fault{.status = 503});
    QAbstractButton* tab = photos_test::tabLabelled(page, QStringLiteral("Sports Day"));
    QVERIFY(tab);
    photos_test::tap(tab);
    QVERIFY(photos_test::isWaiting(page));
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    QVERIFY(photos_test::isWaiting(page));
    QVERIFY(photos_test::cellsOf(page).isEmpty());
    QCOMPARE(photos_test::photoListRequests(m_world->server()).last().queryValue(QStringLiteral("gallery")),
             QStringLiteral("Sports Day"));

    // Once answered, the gallery's photos show.
    m_world->server().clearFaults();
    photos_test::tap(tab);
    QTRY_VERIFY(!photos_test::isWaiting(page));
    QTRY_VERIFY(photos_test::cellAt(page, 0));
    for (const Json& row : provider.items())
        QCOMPARE(json::field(row, "gallery"), QStringLiteral("Sports Day"));
}

VELMORA_TEST_MAIN(TestPhotos)
#include "tst_photos.moc"
