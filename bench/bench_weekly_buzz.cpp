// A weekly activity grid of 40 columns (an English group of ten skills and
// thirty single subjects), every day filled, a third of the activities
// longer than 150 characters: BM_Paginate spreads the columns over parts
// (the rebalancing included), BM_Fit fits every part (font steps, row
// estimates, bisection), BM_WeeklyBuzzPdf builds the whole printout (fonts
// and logo cached after the first round, layout over landscape pages,
// bytes). Runs on the offscreen platform.

#include "Admin/Ridedidi/Print/BuzzPagination.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "UI/Assets.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace bench_weekly_buzz {

constexpr int kColumns = 40;
constexpr int kSkills = 10;

// The content depends only on the loop counters and fixed strings. Each column name goes into both
// its group and its cells, so the two places must keep using the same string.
WeeklyBuzzReport report()
{
    WeeklyBuzzReport result;
    result.schoolName = QStringLiteral("Velmora International School");
    result.title = QStringLiteral("Weekly Buzz — Grade 3");
    result.periodLabel = QStringLiteral("الأسبوع الثالث");
    result.theme = BuzzTheme::blue;
    SubjectGroup english{QStringLiteral("English"), QStringLiteral("اللغة الإنجليزية"), {}, {}};
    const QString longText = QStringLiteral("Read the chapter aloud with a parent, underline every new word, and write two "
                                            "sentences about the main character's problem and how it was solved in the end.");
    const QString arabic = QStringLiteral("قراءة الدرس وحل أسئلة الفهم في الكتاب مع كتابة الكلمات الجديدة في الدفتر");
    for (int c = 0; c < kColumns; ++c) {
        // Names stay unique across both kinds: c = 0 to 9 gives "Skill 1" to "Skill 10", and c =
        // 10 to 39 gives "Subject 11" to "Subject 40".
        const QString column = c < kSkills ? QStringLiteral("Skill %1").arg(c + 1) : QStringLiteral("Subject %1").arg(c + 1);
        if (c < kSkills)
            english.columns << column;
        else
            result.groups << SubjectGroup{column, QString(), {column}, {column}};
        for (const weekly_buzz::PrintedDay& day : weekly_buzz::printedDays()) {
            // The text varies by column, not by day: column 0 is long, column 1 Arabic, column 2
            // "Worksheet page 2", then the cycle repeats. That makes 14 long columns (0, 3, ...
            // 39) and 13 of each other kind.
            QString text = c % 3 == 0 ? longText : (c % 3 == 1 ? arabic : QStringLiteral("Worksheet page %1").arg(c));
            result.rows << BuzzCell{column, QString(), day.name, day.key, text, QStringLiteral("Teacher %1").arg(c % 7)};
        }
    }
    // Added only after the loop, because the group is stored by value and its columns must be
    // complete by then. Putting it first keeps the groups in the order of the rows, 31 groups in
    // all.
    result.groups.prepend(english);
    const Json weekStart = "2025-09-28";
    result.dayDates = weekly_buzz::buildDayDates(&weekStart);
    return result;
}

void BM_Paginate(benchmark::State& state)
{
    const WeeklyBuzzReport grid = report();
    for (auto _ : state) {
        const QList<buzz_pagination::Part> parts = buzz_pagination::paginateColumns(grid);
        state.counters["parts"] = double(parts.size());
        benchmark::DoNotOptimize(parts.constData());
    }
}
BENCHMARK(BM_Paginate)->Unit(benchmark::kMicrosecond);

void BM_Fit(benchmark::State& state)
{
    const WeeklyBuzzReport grid = report();
    // Paginated once outside the timed loop, so the measured time covers the fitting alone.
    const QList<buzz_pagination::Part> parts = buzz_pagination::paginateColumns(grid);
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < parts.size(); ++i) {
            // The last two arguments mark the first and the last part; when there is a single
            // part, both are true.
            const buzz_pagination::PartFit fit =
                buzz_pagination::fitPart(grid, parts[i], grid.isGrouped(), i == 0, i == parts.size() - 1);
            // Summing a value from each fit and handing the total to DoNotOptimize keeps the
            // compiler from dropping the calls.
            total += fit.minRowHeight + fit.cellFont;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_Fit)->Unit(benchmark::kMicrosecond);

void BM_WeeklyBuzzPdf(benchmark::State& state)
{
    const WeeklyBuzzReport grid = report();
    for (auto _ : state) {
        const weekly_buzz_pdf::Result pdf = weekly_buzz_pdf::build(grid);
        // SkipWithError does not leave the function by itself, so the return is needed to keep a
        // failed build out of the counters.
        if (!pdf.ok()) {
            state.SkipWithError(pdf.error.toStdString().c_str());
            return;
        }
        state.counters["bytes"] = double(pdf.pdf.size());
        state.counters["pages"] = double(pdf.pageCount);
        benchmark::DoNotOptimize(pdf.pdf.constData());
    }
}
BENCHMARK(BM_WeeklyBuzzPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench_weekly_buzz

int main(int argc, char** argv)
{
    // Must precede the QGuiApplication, which picks its platform plug-in while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
