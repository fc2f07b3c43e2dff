// The social feed on the offscreen platform, grown from the local school
// server to 100 or 2,000 rows (as a reader scrolling down would):
//  - BM_FeedScrollStep: one scroll step of 120 px and the repaint;
//  - BM_FeedScreenful: a jump of one window height (every card on screen is
//    new) and the repaint.
// Both report the post cards alive, which must not grow with the rows, and
// the paints of the list per frame (one: what a running loop paints).
//  - BM_PlainListScreenful: the yardstick, a plain QListWidget of 2,000 text
//    rows in the same window, moved a window height a frame the same way;
//    after the table every figure is printed against it (it runs even when
//    --benchmark_filter leaves it out), so machines compare.

#include "BenchScroll.h"

#include "Providers/Post_Provider.h"
#include "Screen/Posts/PostCard.h"
#include "Screen/Posts/Posts_Show.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

// Counts the paints of the list's viewport.
struct PaintCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// One frame: the bar moves by move (back to the top at the end), then one
// turn of the loop, as after a wheel step: the cards are laid out and the
// window paints what changed, once. (A repaint of the whole window on top of
// that painted every frame twice.)
void loopFrame(QScrollBar* bar, QWidget*, int move)
{
    bar->setValue(bar->value() + move > bar->maximum() ? 0 : bar->value() + move);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Feed : bench::ScreenWorld {
    QScrollBar* bar = nullptr;
    QWidget* viewport = nullptr;
    Post_Provider* provider = nullptr;
    QString error;

    explicit Feed(int rows) : ScreenWorld(QSize(640, 1000))
    {
        // rows posts made from the sample ones, pictures and texts included.
        Json& posts = school.data().value("posts");
        const Json samples = posts;
        posts = Json::array();
        for (int i = 0; i < rows; ++i) {
            Json row = samples.at(std::size_t(i) % samples.size());
            row["id"] = std::to_string(100000 - i);
            row["post_id"] = row["id"];
            posts.push_back(row);
        }
        auto* feed = new Posts_Show(&window);
        feed->setGeometry(window.rect());
        window.show();
        provider = &ProviderList::get<Post_Provider>();
        auto* area = feed->findChild<QAbstractScrollArea*>(QStringLiteral("postsListArea"));
        bar = area ? area->verticalScrollBar() : nullptr;
        viewport = area ? area->viewport() : nullptr;
        error = bench::growList(*provider, bar, rows);
    }
    int cardsAlive() const { return int(window.findChildren<PostCard*>().size()); }
};

void scrollFeed(benchmark::State& state, int step)
{
    Feed feed(int(state.range(0)));
    if (!feed.error.isEmpty()) {
        state.SkipWithError(qPrintable(feed.error));
        return;
    }
    const int move = step > 0 ? step : feed.window.height();
    int maxAlive = 0;
    PaintCount paints;
    feed.viewport->installEventFilter(&paints);
    for (auto _ : state) {
        loopFrame(feed.bar, &feed.window, move);
        maxAlive = std::max(maxAlive, feed.cardsAlive());
    }
    state.counters["rows"] = double(feed.provider->size());
    state.counters["cards_alive_max"] = double(maxAlive);
    // At least one: every frame is painted.
    state.counters["paints_per_frame"] = double(paints.count) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void BM_FeedScrollStep(benchmark::State& state)
{
    scrollFeed(state, 120);
}

void BM_FeedScreenful(benchmark::State& state)
{
    scrollFeed(state, 0);
}

void BM_PlainListScreenful(benchmark::State& state)
{
    const QSize size(640, 1000);
    bench::plainListFrames(state, size, 2000, size.height(), loopFrame);
}

} // namespace

BENCHMARK(BM_FeedScrollStep)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedScreenful)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainListScreenful)->Unit(benchmark::kMillisecond);

VELMORA_WIDGET_BENCHMARK_MAIN_AGAINST("BM_PlainListScreenful")
