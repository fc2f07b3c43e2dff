#pragma once
// What the scrolling benchmarks share: a window in Arabic with the local
// school server and a private picture cache, a list grown page by page as a
// reader scrolling down would grow it, one scroll frame, and the main.

#include "BenchCertificates.h"
#include "BenchEventLoop.h"
#include "BenchTimes.h"
#include "TestSchoolServer.h"

#include "Services/AppServices.h"
#include "Services/Download/FileCache.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace bench {

struct ScreenWorld {
    explicit ScreenWorld(QSize size = {1280, 720})
    {
        animation::setDurationScale(0.0);
        assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
        ProviderList::takeDownRun();
        setFileCache(std::make_shared<FileCache>(cache.filePath(QStringLiteral("files"))));
        window.resize(size);
        scope = new AppScope(&window);
        scope->setLanguageCode(QStringLiteral("ar"));
        window.setLayoutDirection(Qt::RightToLeft);
    }
    ~ScreenWorld()
    {
        ProviderList::takeDownRun();
        CachedNetworkImage::clearCache();
    }
    QTemporaryDir cache;
    TestSchoolServer school;
    QWidget window;
    AppScope* scope = nullptr;
};

// One frame: the bar moves by step (back to the top at the end), the window
// paints at once, and the widgets that left are deleted as a running loop
// would.
inline void scrollFrame(QScrollBar* bar, QWidget* window, int step)
{
    const int next = bar->value() + step > bar->maximum() ? 0 : bar->value() + step;
    bar->setValue(next);
    window->repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits for the provider's first page, then scrolls bar to its end until
// rows are loaded or the list ends; the pictures on their way arrive and the
// bar goes back to the top. Empty on success, else what went wrong.
template <class Provider>
QString growList(Provider& provider, QScrollBar* bar, qsizetype rows)
{
    if (!waitFor([&] { return !provider.isFirstLoadRunning() && provider.size() > 0; }))
        return QStringLiteral("the first page did not come");
    if (!bar)
        return QStringLiteral("no list area");
    while (provider.size() < rows && provider.hasNextPage()) {
        bar->setValue(bar->maximum());
        const qsizetype before = provider.size();
        if (!waitFor([&] { return provider.size() > before || !provider.hasNextPage(); }))
            break;
        settle();
    }
    if (provider.size() < rows)
        return QStringLiteral("the list did not grow to %1 rows").arg(rows);
    settle(1500);
    bar->setValue(0);
    settle(200);
    return {};
}

// The yardstick of the scrolling benchmarks: a plain QListWidget of rows
// text rows filling a window of size, moved by move pixels a frame, each
// frame made by frame(bar, window, move) as the benchmark's own frames are.
template <class Frame>
void plainListFrames(benchmark::State& state, QSize size, int rows, int move, Frame frame)
{
    QWidget window;
    window.resize(size);
    auto* list = new QListWidget(&window);
    list->setGeometry(window.rect());
    for (int i = 0; i < rows; ++i)
        list->addItem(QStringLiteral("خبر رقم %1: افتتاح المعرض العلمي السنوي").arg(i));
    window.show();
    settle(200);
    for (auto _ : state)
        frame(list->verticalScrollBar(), &window, move);
    state.counters["rows"] = double(list->count());
}

// Runs the benchmarks on the offscreen platform, the local school server's
// certificates in a temporary folder; with a yardstick (an exact benchmark
// name), then prints every other figure beside it, running it when a filter
// left it out.
inline int runWidgetBenchmarks(int argc, char** argv, const char* yardstick)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TemporaryCertificates certificates;
    benchmark::Initialize(&argc, argv);
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (yardstick && !reporter.times().empty()) {
        reporter.ensureRan(yardstick);
        std::printf("\nagainst the yardstick (medians when repeated):\n");
        const std::map<std::string, Timing> times = reporter.times();
        for (const auto& entry : times) {
            if (entry.first != yardstick)
                reporter.printRatio(entry.first, yardstick);
        }
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench

// The main of a benchmark of widgets.
#define VELMORA_WIDGET_BENCHMARK_MAIN()                              \
    int main(int argc, char** argv)                                  \
    {                                                                \
        return bench::runWidgetBenchmarks(argc, argv, nullptr);      \
    }

// The main of a benchmark of widgets whose figures are printed beside the
// yardstick benchmark named.
#define VELMORA_WIDGET_BENCHMARK_MAIN_AGAINST(yardstick)             \
    int main(int argc, char** argv)                                  \
    {                                                                \
        return bench::runWidgetBenchmarks(argc, argv, yardstick);    \
    }
