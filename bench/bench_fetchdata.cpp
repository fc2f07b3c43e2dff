// Time from fetchData to its first yield for a cached 1 MB list, against the
// floor of a raw SQLite read of the same row plus a JSON parse. Prints the
// ratio; the aim is at most 1.5. An entry of this size is parsed on a worker
// thread: the window's thread spends about a millisecond on it (the CPU
// column), the wall time adds the worker's parse, its check and the
// hand-over back. BM_StoreEntry/<KiB> times storing an answer of that size.

#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"

#include "BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

const QString kUrl = QStringLiteral("https://127.0.0.1:9/API/News_show.php?code=1&_page=0&_limit=20");
QString g_databasePath;

Json makeList(std::size_t targetBytes)
{
    Json list = Json::array();
    std::size_t size = 2;
    int id = 0;
    while (size < targetBytes) {
        Json row = Json::object();
        row["id"] = std::to_string(++id);
        row["title"] = "خبر المدرسة رقم " + std::to_string(id);
        row["description_ar"] = std::string(400, 'x');
        row["description_en"] = "School news item with a longer English description " + std::to_string(id);
        row["creationdate"] = "2026-12-01 10:00:00";
        row["image1"] = "news_" + std::to_string(id) + ".jpg";
        size += row.dump().size() + 1;
        list.push_back(std::move(row));
    }
    return list;
}

void BM_FetchDataFirstYield(benchmark::State& state)
{
    for (auto _ : state) {
        FetchStream stream(kUrl);
        QEventLoop loop;
        bool got = false;
        QObject::connect(&stream, &FetchStream::data, &loop, [&](const Json& value) {
            got = !value.empty();
            stream.cancel();  // no network: only the first yield is measured
            loop.quit();
        });
        stream.listen();
        loop.exec();
        if (!got)
            state.SkipWithError("no cached value yielded");
    }
}
BENCHMARK(BM_FetchDataFirstYield)->Unit(benchmark::kMillisecond);

void BM_RawReadAndParse(benchmark::State& state)
{
    QSqlDatabase db = QSqlDatabase::contains(QStringLiteral("raw"))
        ? QSqlDatabase::database(QStringLiteral("raw"))
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(g_databasePath);
    if (!db.isOpen())
        db.open();
    for (auto _ : state) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT value FROM response_cache WHERE key = ?"));
        query.addBindValue(FetchStream::keyFor(kUrl));
        query.exec();
        query.next();
        const QByteArray text = query.value(0).toByteArray();
        Json value = Json::parse(text.begin(), text.end());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RawReadAndParse)->Unit(benchmark::kMillisecond);

// What storing a fresh answer costs the window's thread: the largest entry
// the cache keeps, written over the one before under the same key.
void BM_StoreEntry(benchmark::State& state)
{
    const QByteArray text = QByteArray::fromStdString(makeList(std::size_t(state.range(0)) * 1024).dump());
    const QString key = FetchStream::keyFor(kUrl + QStringLiteral("&stored"));
    for (auto _ : state)
        CacheHelper::writeRaw(key, text);
    CacheHelper().remove(key);
}
BENCHMARK(BM_StoreEntry)->Arg(256)->Arg(1024)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_databasePath = dir.filePath(QStringLiteral("cache.sqlite"));
    CacheHelper::open(g_databasePath);
    // Stored under the key the stream reads (the address and the identity).
    CacheHelper().write(FetchStream::keyFor(kUrl), makeList(1024 * 1024));

    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The floor runs even when a filter left it out.
    if (!reporter.times().empty())
        reporter.ensureRan("BM_RawReadAndParse");
    const double fetch = reporter.time("BM_FetchDataFirstYield").wall;
    const double floor = reporter.time("BM_RawReadAndParse").wall;
    if (floor > 0)
        std::printf("fetchData first yield / raw read + parse = %.2f (aim: <= 1.5)\n", fetch / floor);
    CacheHelper::close();
    return 0;
}
