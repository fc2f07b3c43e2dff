// Scroll frames of the administration lists that make their cards as they
// come into view: BM_AdminListFrames/<list> opens the list over 2,000 rows of
// the local school server (the sample's rows repeated, each its own id),
// then scrolls it from top to bottom a step at a time (two notches of the
// wheel, 120 px). A frame is what one turn of the event loop does for a
// step: the bar moves (the cards coming into view made at once), the work it
// queued runs (further cards, layouts), the window paints and the cards
// dropped are deleted. The iteration's time is the longest frame; the
// counters give the longest and the median frame, how many frames took
// over 16 ms and how many cards were made on the way. One walk per
// iteration, each over a list opened afresh (its cards not made yet).
//
// BM_PlainListFrame, the yardstick: a plain QListWidget of 2,000 text rows
// walked the same way. Aim: every frame of each list under 16 ms.

#include "../tests/home/HomeTestSupport.h"

#include "BenchCertificates.h"
#include "BenchEventLoop.h"
#include "BenchScroll.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/Class_Manage.h"
#include "Admin/Pay/PayDashboard.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Staff_Manage.h"
#include "Admin/Student_Manage.h"
#include "Widget/LazyRows.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace bench_admin_scroll {

constexpr int kRows = 2000;
constexpr int kStep = 120;
constexpr double kAimMs = 16.0;

// The document's rows repeated to count rows, each copy's keys in idKeys
// made its own.
void growDocument(Json& list, const std::vector<std::string>& idKeys, int count, int firstId = 500000)
{
    const Json sample = list;
    list = Json::array();
    for (int index = 0; index < count; ++index) {
        Json row = sample.at(std::size_t(index) % sample.size());
        for (const std::string& key : idKeys)
            row[key] = std::to_string(firstId + index);
        list.push_back(std::move(row));
    }
}

struct ListCase {
    const char* name;
    // Readies the server's rows.
    std::function<void(SampleData&)> grow;
    std::function<QWidget*()> make;
    // What the user does after the page opens to see the list (none: nothing).
    const char* press = nullptr;
};

const std::vector<ListCase>& cases()
{
    static const std::vector<ListCase> all{
        {"staff", [](SampleData& data) { growDocument(data.value("admin_staff"), {"id"}, kRows); },
         [] { return new Staff_Manage; }},
        {"classes", [](SampleData& data) { growDocument(data.value("admin_classes"), {"id"}, kRows); },
         [] { return new Class_Manage; }},
        {"students", [](SampleData& data) { growDocument(data.value("admin_students"), {"stud_id"}, kRows); },
         [] { return new Student_Manage; }},
        // Every payment of a class of its own: as many class cards on the dashboard.
        {"payDashboard",
         [](SampleData& data) { growDocument(data.value("payments"), {"pay_id", "class_id"}, kRows); },
         [] { return new PayDashboard; }},
        {"payments", [](SampleData& data) { growDocument(data.value("payments"), {"pay_id"}, kRows); },
         [] { return new PayManage(false); }, "payShowAllButton"},
    };
    return all;
}

// The list of page: its scroll bar and how many rows it holds.
struct Found {
    QScrollBar* bar = nullptr;
    std::function<qsizetype()> rows;
};

Found listOf(QWidget* page)
{
    if (auto* scaffold = page->findChild<AdminListScaffold*>()) {
        return {scaffold->area()->verticalScrollBar(), [scaffold] {
                    return scaffold->provider() && !scaffold->provider()->isFirstLoadRunning()
                        ? scaffold->provider()->items().size()
                        : qsizetype(0);
                }};
    }
    if (auto* rows = page->findChild<LazyRows*>())
        return {rows->area()->verticalScrollBar(), [rows] { return qsizetype(rows->count()); }};
    return {};
}

// What a walk from top to bottom measured, in milliseconds.
struct Walk {
    std::vector<double> frames;
    double longest() const { return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    double median() const
    {
        if (frames.empty())
            return 0;
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
    int over(double ms) const { return int(std::count_if(frames.begin(), frames.end(), [ms](double f) { return f > ms; })); }
};

// One frame: the step, the turn's queued work, the paint, the deletes.
void frame(QScrollBar* bar, QWidget* window, int step)
{
    bar->setValue(std::min(bar->value() + step, bar->maximum()));
    QCoreApplication::sendPostedEvents();
    window->repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// From the top to the bottom of bar (which may grow on the way, as cards
// measured replace the rows counted), a frame a step.
Walk walkDown(QScrollBar* bar, QWidget* window)
{
    Walk walk;
    bar->setValue(0);
    bench::settle(100);
    QElapsedTimer clock;
    while (bar->value() < bar->maximum()) {
        clock.start();
        frame(bar, window, kStep);
        walk.frames.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return walk;
}

void report(benchmark::State& state, const Walk& walk)
{
    state.SetIterationTime(walk.longest() / 1000.0);
    state.counters["longest_ms"] = walk.longest();
    state.counters["median_ms"] = walk.median();
    state.counters["frames"] = double(walk.frames.size());
    state.counters["over_16ms"] = walk.over(kAimMs);
}

void BM_AdminListFrames(benchmark::State& state, const ListCase& list)
{
    for (auto _ : state) {
        hometest::World world(QStringLiteral("admin"));
        if (!world.ready) {
            state.SkipWithError(qPrintable(world.error));
            return;
        }
        list.grow(world.server().data());
        QWidget* page = list.make();
        world.show(page);
        bench::settle(200);
        if (list.press) {
            auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(list.press));
            if (!button) {
                state.SkipWithError("the list's button was not found");
                return;
            }
            button->click();
        }
        const Found found = listOf(page);
        if (!found.bar) {
            state.SkipWithError("no list on the page");
            return;
        }
        // A paged list grows as a reader scrolling down grows it (its cards
        // are made only where the view is, so none is left made above).
        for (int round = 0; round < 200 && found.rows() < kRows; ++round) {
            found.bar->setValue(found.bar->maximum());
            bench::settle(50);
        }
        if (found.rows() < kRows) {
            state.SkipWithError(qPrintable(QStringLiteral("the list holds %1 rows, not %2").arg(found.rows()).arg(kRows)));
            return;
        }
        // The pictures on their way arrive before the walk.
        bench::settle(1500);
        const int before = int(page->findChildren<QWidget*>().size());
        const Walk walk = walkDown(found.bar, world.window.get());
        report(state, walk);
        state.counters["rows"] = double(found.rows());
        state.counters["widgets_added"] = double(int(page->findChildren<QWidget*>().size()) - before);
        delete page;
        bench::settle(50);
    }
}

void BM_PlainListFrame(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget window;
        window.resize(1280, 720);
        auto* list = new QListWidget(&window);
        list->setGeometry(window.rect());
        for (int i = 0; i < kRows; ++i)
            list->addItem(QStringLiteral("خبر رقم %1: افتتاح المعرض العلمي السنوي").arg(i));
        // Pixels, as the lists' bars move.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        window.show();
        bench::settle(200);
        report(state, walkDown(list->verticalScrollBar(), &window));
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const ListCase& list : cases()) {
        benchmark::RegisterBenchmark((std::string("BM_AdminListFrames/") + list.name).c_str(),
                                     [&list](benchmark::State& state) { BM_AdminListFrames(state, list); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("BM_PlainListFrame", BM_PlainListFrame)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime();
    return true;
}();

} // namespace bench_admin_scroll

VELMORA_WIDGET_BENCHMARK_MAIN_AGAINST("BM_PlainListFrame/iterations:1/manual_time")
