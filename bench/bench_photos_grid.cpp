// One scroll frame (move by 60 px, then paint the window) of:
//  - BM_PhotosGridFrame: the photos page grown to 2,000 photos from the local
//    school server, four to a row, every picture already in the picture
//    cache;
//  - BM_PlainPhotoGridFrame: the yardstick, a plain grid layout in a scroll
//    area holding all 2,000 cells (an amber card with its picture) at once.
// Aim: each frame at most 8 ms. Runs on the offscreen platform.

#include "BenchEventLoop.h"
#include "TestSchoolServer.h"

#include "Home/Photos.h"
#include "Providers/Photos_Provider.h"
#include "Services/AppServices.h"
#include "Services/Download/FileCache.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPhotos = 2000;
constexpr int kColumns = 4;

const char* const kPictures[] = {"photo-1.jpg", "photo-2.jpg", "photo-3.jpg",
                                 "photo-4.jpg", "photo-5.jpg", "photo-6.jpg"};

Json photoRows()
{
    Json rows = Json::array();
    for (int i = 0; i < kPhotos; ++i)
        rows.push_back({{"id", std::to_string(kPhotos - i)}, {"image", kPictures[i % 6]}, {"gallery", nullptr}});
    return rows;
}

// One frame: the bar moves by step (back to the top at the end), the window
// paints at once, and the cells that left are deleted as a running loop
// would.
void scrollFrame(QScrollBar* bar, QWidget* window, int step)
{
    const int next = bar->value() + step > bar->maximum() ? 0 : bar->value() + step;
    bar->setValue(next);
    window->repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct World {
    World()
    {
        animation::setDurationScale(0.0);
        assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
        setFileCache(std::make_shared<FileCache>(cache.filePath(QStringLiteral("files"))));
        window.resize(1280, 720);
        scope = new AppScope(&window);
        scope->setLanguageCode(QStringLiteral("ar"));
        window.setLayoutDirection(Qt::RightToLeft);
    }
    ~World()
    {
        ProviderList::takeDownRun();
        CachedNetworkImage::clearCache();
    }
    QTemporaryDir cache;
    TestSchoolServer school;
    QWidget window;
    AppScope* scope = nullptr;
};

void BM_PhotosGridFrame(benchmark::State& state)
{
    World world;
    world.school.data().value("photos") = photoRows();

    auto* page = new Photos(&world.window);
    page->setGeometry(world.window.rect());
    world.window.show();
    page->setColumnCount(kColumns);
    auto& provider = ProviderList::get<Photos_Provider>();
    if (!bench::waitFor([&] { return !provider.isFirstLoadRunning() && provider.size() > 0; })) {
        state.SkipWithError("the first page did not come");
        return;
    }
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("photosGridArea"));
    QScrollBar* bar = area ? area->verticalScrollBar() : nullptr;
    if (!bar) {
        state.SkipWithError("no grid area");
        return;
    }
    // Grow the grid page by page as a visitor scrolling down would.
    while (provider.size() < kPhotos && provider.hasNextPage()) {
        bar->setValue(bar->maximum());
        const qsizetype before = provider.size();
        if (!bench::waitFor([&] { return provider.size() > before || !provider.hasNextPage(); }))
            break;
        bench::settle();
    }
    if (provider.size() < kPhotos) {
        state.SkipWithError("the grid did not grow to 2,000 photos");
        return;
    }
    // Every picture on its way has arrived.
    bench::settle(1500);
    bar->setValue(0);
    bench::settle(200);
    for (auto _ : state)
        scrollFrame(bar, &world.window, 60);
    state.counters["photos"] = double(provider.size());
    // The cells alive after the last frame.
    state.counters["cells"] = double(page->findChildren<QWidget*>(QStringLiteral("photoCell")).size());
}

// An amber card with its picture, as the grid shows it.
class PlainCell : public QWidget {
public:
    PlainCell(const QString& url, QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0xFF, 0xC1, 0x07));
        setPalette(palette);
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(4, 4, 4, 4);
        layout->addWidget(buildCachedNetworkImage(url, this));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
};

void BM_PlainPhotoGridFrame(benchmark::State& state)
{
    World world;
    auto* area = new QScrollArea(&world.window);
    area->setGeometry(world.window.rect());
    area->setWidgetResizable(true);
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(5, 10, 5, 10);
    layout->setSpacing(5);
    const int side = (1280 - 10 - (kColumns - 1) * 5) / kColumns;
    const QString base = appSettings().apiBaseUrl + QStringLiteral("/Photos/");
    for (int i = 0; i < kPhotos; ++i) {
        auto* cell = new PlainCell(base + QString::fromLatin1(kPictures[i % 6]), grid);
        cell->setFixedHeight(side);
        layout->addWidget(cell, i / kColumns, i % kColumns);
    }
    area->setWidget(grid);
    world.window.show();
    bench::settle(1500);
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(0);
    bench::settle(200);
    for (auto _ : state)
        scrollFrame(bar, &world.window, 60);
    state.counters["cells"] = double(kPhotos);
}

} // namespace

BENCHMARK(BM_PhotosGridFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPhotoGridFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
