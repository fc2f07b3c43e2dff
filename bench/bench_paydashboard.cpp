// The payment dashboard's figures: BM_Dashboard parses a payDashboard answer
// of 2,000 classes with four fee types each, reads it into the card models,
// sums the totals and derives each card's percentage, bar and remainder;
// BM_PlainParse is the floor, the same text parsed into JSON and nothing
// more. Prints the ratio; aim: at most 2.

#include "Admin/Pay/PayDashboardModel.h"
#include "Services/Network/Json.h"

#include "BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>

namespace bench_paydashboard {

constexpr int kClasses = 2000;

// The answer's text, values in the server's mixed forms (texts and numbers).
QByteArray answerText()
{
    static const char* const codes[] = {"tuition", "clothes", "exam", "books"};
    static const char* const titles[] = {"أول ابتدائي", "ثاني متوسط", "رابع اعدادي", "KG1", "Grade 4"};
    Json answer = Json::array();
    for (int c = 0; c < kClasses; ++c) {
        Json types = Json::object();
        for (int t = 0; t < 4; ++t) {
            const int cost = 25000 * (t + 1);
            types[codes[t]] = {{"total_students", std::to_string(30)},
                               {"paid_students", 10 + (c + t) % 20},
                               {"unpaid_students", std::to_string(20 - (c + t) % 20)},
                               {"cost", std::to_string(cost)},
                               {"total_paid_amount", std::to_string(cost * 10) + ".5"},
                               {"total_required_amount", cost * 30},
                               {"is_fully_paid", t % 2 ? Json(true) : Json("0")}};
        }
        answer.push_back({{"id", std::to_string(c + 1)},
                          {"title", titles[c % 5]},
                          {"total_students", std::to_string(30)},
                          {"total_required_amount", std::to_string(7500000)},
                          {"total_paid_amount", std::to_string(2500000 + c) + ".25"},
                          {"createdate", "2024-09-01 10:00:00"},
                          {"types", types}});
    }
    const std::string text = answer.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

const QByteArray& text()
{
    static const QByteArray answer = answerText();
    return answer;
}

void BM_Dashboard(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<Json> value = json::parse(QByteArrayView(text()));
        const std::optional<QList<pay_dashboard::ClassCard>> cards = pay_dashboard::readAnswer(*value);
        const pay_dashboard::Totals totals = pay_dashboard::totalsOf(*cards);
        double shown = 0;
        for (const pay_dashboard::ClassCard& card : *cards)
            shown += card.barFraction() + double(card.remaining().isNegative());
        benchmark::DoNotOptimize(shown);
        benchmark::DoNotOptimize(totals.remaining().isNegative());
    }
}
BENCHMARK(BM_Dashboard)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainParse(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<Json> value = json::parse(QByteArrayView(text()));
        benchmark::DoNotOptimize(value->size());
    }
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench_paydashboard

int main(int argc, char** argv)
{
    using namespace bench_paydashboard;
    QCoreApplication app(argc, argv);
    std::printf("answer: %d classes, %lld bytes\n", kClasses, static_cast<long long>(text().size()));
    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The floor runs even when a filter left it out.
    if (!reporter.times().empty())
        reporter.ensureRan("BM_PlainParse");
    benchmark::Shutdown();
    const double floor = reporter.time("BM_PlainParse").wall;
    if (floor > 0)
        std::printf("dashboard (parse, totals, cards) / plain JSON parse = %.2f (aim <= 2)\n",
                    reporter.time("BM_Dashboard").wall / floor);
    return 0;
}
