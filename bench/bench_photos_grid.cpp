// One scroll frame (move by 60 px, then paint the window) of:
//  - BM_PhotosGridFrame: the photos page grown to 2,000 photos from the local
//    school server, four to a row, every picture already in the picture
//    cache;
//  - BM_PlainPhotoGridFrame: the yardstick, a plain grid layout in a scroll
//    area holding all 2,000 cells (an amber card with its picture) at once.
// Aim: each frame at most 8 ms. Runs on the offscreen platform.

#include "BenchScroll.h"

#include "Home/Photos.h"
#include "Providers/Photos_Provider.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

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

void BM_PhotosGridFrame(benchmark::State& state)
{
    bench::ScreenWorld world;
    world.school.data().value("photos") = photoRows();

    auto* page = new Photos(&world.window);
    page->setGeometry(world.window.rect());
    world.window.show();
    page->setColumnCount(kColumns);
    auto& provider = ProviderList::get<Photos_Provider>();
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("photosGridArea"));
    if (const QString error = bench::growList(provider, area ? area->verticalScrollBar() : nullptr, kPhotos);
        !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    for (auto _ : state)
        bench::scrollFrame(bar, &world.window, 60);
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
    bench::ScreenWorld world;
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
        bench::scrollFrame(bar, &world.window, 60);
    state.counters["cells"] = double(kPhotos);
}

} // namespace

BENCHMARK(BM_PhotosGridFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPhotoGridFrame)->Unit(benchmark::kMillisecond);

VELMORA_WIDGET_BENCHMARK_MAIN()
