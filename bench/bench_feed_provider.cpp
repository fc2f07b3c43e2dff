// The social feed grown to 500 pages of 20 rows (10,000 posts):
//  - BM_FeedPageFromServer: one further page end to end (scroll event, GET to
//    the local HTTPS school server, parse, append, notify), per page;
//  - BM_FeedPageAppend: the provider's own share of a page (parse the body,
//    append the rows, refold the expanded flags), per page.
// Each reports the memory the rows take per 1,000 rows: the growth of the
// resident size (/proc/self/statm) and of the heap in use, so later changes
// can keep a 10,000-row feed cheap. The append runs first, in a fresh
// process, so the resident size is not hidden by memory freed before.

#include "BenchCertificates.h"
#include "TestSchoolServer.h"

#include "Providers/Post_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/AppServices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int kPages = 500;
constexpr int kRowsPerPage = 20;

// Resident set size in bytes, from /proc/self/statm.
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// Heap bytes in use (glibc), which unlike the resident size does not hide
// growth in memory freed earlier.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

Json feedRow(int index)
{
    const std::string id = std::to_string(100000 - index);
    Json row = Json::object();
    row["id"] = id;
    row["post_id"] = id;
    row["post_title"] = (index % 2 ? "رحلة الصف الخامس إلى المتحف الوطني ومشاهدة المعروضات التاريخية رقم "
                                   : "Our robotics team won the regional final, congratulations to everyone, post ")
        + id;
    row["post_date"] = "2025-12-10 09:00:00";
    row["post_dateupdate"] = nullptr;
    row["user"] = std::to_string(1001 + index % 40);
    row["fullname"] = index % 3 ? "أحمد علي حسن" : "Sara Kareem";
    row["username"] = "student" + std::to_string(index % 40);
    row["image1"] = index % 4 ? Json("student-1.jpg") : Json();
    row["img"] = index % 3 ? "" : "post-1.jpg,post-2.jpg";
    row["hashtag"] = index % 5 ? "رياضة, مدرسة" : "null";
    row["total_likes"] = std::to_string(index % 97);
    row["total_comments"] = std::to_string(index % 13);
    row["like"] = nullptr;
    return row;
}

Json feedRows(int count)
{
    Json rows = Json::array();
    for (int index = 0; index < count; ++index)
        rows.push_back(feedRow(index));
    return rows;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QEventLoop loop;
    QTimer poll;
    QTimer timeout;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(0);
    timeout.start(timeoutMs);
    if (!done())
        loop.exec();
    return done();
}

// The provider's own share of a page, without the network.
class AppendingFeed : public Post_Provider {
public:
    void appendPage(const QByteArray& body)
    {
        std::optional<Json> value = json::parse(QByteArrayView(body));
        if (std::optional<QList<Json>> rows = value ? jsonRows(std::move(*value)) : std::nullopt)
            appendItems(std::move(*rows));
        notifyListeners();
    }
};

void BM_FeedPageAppend(benchmark::State& state)
{
    QList<QByteArray> pages;
    const Json all = feedRows(kRowsPerPage * kPages);
    for (int page = 0; page < kPages; ++page)
        pages.append(json::dump(SampleData::page(all, page, kRowsPerPage)));

    auto feed = std::make_unique<AppendingFeed>();
    const double before = residentBytes();
    const double heapBefore = heapBytes();
    int page = 0;
    for (auto _ : state)
        feed->appendPage(pages.at(page++ % kPages));
    const double rows = double(feed->size());
    state.counters["rows"] = rows;
    state.counters["RSS_KiB_per_1000_rows"] = rows > 0 ? (residentBytes() - before) / 1024.0 / rows * 1000.0 : 0;
    state.counters["heap_KiB_per_1000_rows"] = rows > 0 ? (heapBytes() - heapBefore) / 1024.0 / rows * 1000.0 : 0;
}
BENCHMARK(BM_FeedPageAppend)->Iterations(kPages)->Unit(benchmark::kMicrosecond);


void BM_FeedPageFromServer(benchmark::State& state)
{
    TestSchoolServer school;
    if (!school.isReady()) {
        state.SkipWithError(qPrintable(school.errorString()));
        return;
    }
    school.data().value("posts") = feedRows(kRowsPerPage * (kPages + 1));
    session().seasonCode = QStringLiteral("25-26");

    auto feed = std::make_unique<Post_Provider>();
    ScrollController scroll;
    feed->setController(&scroll);
    feed->firstLoad();
    if (!waitUntil([&] { return !feed->isFirstLoadRunning(); }) || feed->size() != kRowsPerPage) {
        state.SkipWithError("the first page did not arrive");
        return;
    }
    const double before = residentBytes();
    const double heapBefore = heapBytes();
    const qsizetype rowsBefore = feed->size();
    for (auto _ : state) {
        scroll.setPosition(0, 0);
        if (!waitUntil([&] { return !feed->isLoadMoreRunning(); })) {
            state.SkipWithError("a page did not arrive");
            return;
        }
    }
    const double grown = residentBytes() - before;
    const double heapGrown = heapBytes() - heapBefore;
    const double rows = double(feed->size() - rowsBefore);
    state.counters["rows"] = double(feed->size());
    state.counters["RSS_KiB_per_1000_rows"] = rows > 0 ? grown / 1024.0 / rows * 1000.0 : 0;
    state.counters["heap_KiB_per_1000_rows"] = rows > 0 ? heapGrown / 1024.0 / rows * 1000.0 : 0;
    feed.reset();
    session().seasonCode.reset();
}
BENCHMARK(BM_FeedPageFromServer)->Iterations(kPages)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bench::TemporaryCertificates certificates;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
