// One scroll frame (move by 60 px, then paint the window) of:
//  - BM_NewsListFrame: the news list grown to 1,000 rows from the local
//    school server, every picture already in the picture cache;
//  - BM_CarouselSwipeFrame: the explore news carousel moved by a tenth of a
//    page while half way between two cards;
//  - BM_SliderDotsFrame: the home slider's dots for 600,000 slides in a band
//    as wide as the window, moved by a tenth of a slide and painted, then
//    tapped on the current dot (one dot per slide of a 12 MB answer);
//  - BM_PlainListFrame: a plain QListWidget of 1,000 text rows, the yardstick.
// Aim: each frame at most 8 ms. Runs on the offscreen platform; after the
// table each frame is printed against the yardstick (which runs even when
// --benchmark_filter leaves it out), so machines compare.

#include "BenchScroll.h"

#include "Home/News.h"
#include "Home/buildNews.h"
#include "Providers/News_Provider.h"
#include "Providers/ScrollController.h"
#include "Widget/DotIndicator.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kRows = 1000;

Json newsRow(int index, const Json& sample)
{
    Json row = sample;
    row["id"] = std::to_string(100000 - index);
    return row;
}

void BM_NewsListFrame(benchmark::State& state)
{
    bench::ScreenWorld world;
    // 1,000 news rows on the server, all with pictures.
    Json& news = world.school.data().value("news");
    const Json sample = news.at(1);
    news = Json::array();
    for (int i = 0; i < kRows; ++i)
        news.push_back(newsRow(i, sample));

    auto* list = new News(QStringLiteral("tabbar"), &world.window);
    list->setGeometry(world.window.rect());
    world.window.show();
    auto& provider = ProviderList::get<News_Provider>();
    auto* area = list->findChild<QAbstractScrollArea*>(QStringLiteral("newsListArea"));
    if (const QString error = bench::growList(provider, area ? area->verticalScrollBar() : nullptr, kRows);
        !error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    for (auto _ : state)
        bench::scrollFrame(bar, &world.window, 60);
    state.counters["rows"] = double(provider.size());
}

void BM_CarouselSwipeFrame(benchmark::State& state)
{
    bench::ScreenWorld world;
    QList<Json> rows;
    const Json& news = world.school.data().value("news");
    for (int i = 9; i >= 0; --i)
        rows.append(news.at(i));
    auto* carousel = buildNews(false, 720, rows, &world.window);
    carousel->setGeometry(0, 0, 1280, 720);
    world.window.show();
    bench::settle(1500);
    PageController* controller = carousel->carouselController();
    const qreal viewport = controller->viewportDimension() > 0 ? controller->viewportDimension() : 1280;
    const qreal maxExtent = viewport * (rows.size() - 1);
    qreal page = 8.5;
    for (auto _ : state) {
        page = page >= 9.0 ? 8.5 : page + 0.1;
        controller->setPosition(page * viewport, maxExtent);
        world.window.repaint();
    }
}

void BM_SliderDotsFrame(benchmark::State& state)
{
    constexpr int kSlides = 600000;
    bench::ScreenWorld world;
    // As the slider's band holds them: 16 in from its sides.
    auto* dots = new DotIndicator(8, Qt::gray, QColor(0xFF, 0x98, 0x00), &world.window);
    dots->setMaximumWidth(1280 - 32);
    dots->setCount(kSlides);
    dots->setGeometry(16, 690, dots->sizeHint().width(), dots->sizeHint().height());
    world.window.show();
    bench::settle(300);
    qreal position = kSlides / 2;
    for (auto _ : state) {
        position += 0.1;
        dots->setPosition(position);
        world.window.repaint();
        const QPointF at = dots->dotRect(kSlides / 2).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, dots->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(dots, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, dots->mapToGlobal(at), Qt::LeftButton, {}, {});
        QApplication::sendEvent(dots, &release);
    }
    state.counters["dots"] = kSlides;
}

void BM_PlainListFrame(benchmark::State& state)
{
    bench::plainListFrames(state, QSize(1280, 720), kRows, 60, bench::scrollFrame);
}

} // namespace

BENCHMARK(BM_NewsListFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarouselSwipeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderDotsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListFrame)->Unit(benchmark::kMillisecond);

VELMORA_WIDGET_BENCHMARK_MAIN_AGAINST("BM_PlainListFrame")
