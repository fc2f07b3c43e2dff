// A student's weekly evaluation report of ten sections with six criteria
// each, Arabic comments and two teachers: BM_FixArabic shapes the report's
// Arabic texts, BM_WeeklyReportPdf builds the whole printout (the assets are
// read once, as in the app, then the layout over A4 pages and the bytes).
// Runs on the offscreen platform.
//
// BM_WeeklyReportPdfOverAnswer/MB:<n> builds the printout of a report whose
// answer holds about n megabytes of sections (each as the server sends it,
// its criteria and comment included): the whole build, which is what a press
// of print held the window's thread for while it built the paper there.
// BM_WeeklyReportPrintBlock/MB:<n> presses print the way the screens do now
// (the recipe made on the window's thread, the paper built aside through
// pdfkit::buildAside) and reports the longest block of the event loop from
// the press until the bytes are handed back (manual time).

#include "BenchPrintAside.h"

#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/ReportText.h"
#include "Services/Network/Json.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/AppServices.h"
#include "UI/Assets.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace bench_weekly_report {

constexpr int kSections = 10;
constexpr int kCriteria = 6;

StudentWeeklyReport report()
{
    QList<ReportSection> sections;
    for (int s = 0; s < kSections; ++s) {
        ReportSection section;
        section.title = QStringLiteral("Section %1 — Language and communication").arg(s + 1);
        section.theme = weekly_report::themeForSection(s);
        section.teacherName = s % 2 == 0 ? QStringLiteral("Mr. Omar Saleh") : QStringLiteral("ست هدى كريم");
        section.comment = s % 3 == 0 ? QStringLiteral("Reads with confidence and joins the class discussion.")
                                     : QStringLiteral("تقرأ بطلاقة وتشارك في الصف، وتحتاج إلى تدريب على الإملاء في البيت.");
        for (int c = 0; c < kCriteria; ++c)
            section.criteria << ReportCriterion{QStringLiteral("Criterion %1 of section %2").arg(c + 1).arg(s + 1),
                                                RatingLevel((s + c) % 4)};
        sections << section;
    }
    return StudentWeeklyReport(QStringLiteral("عبدالله صباح"), QStringLiteral("الأسبوع الثاني"), QStringLiteral("KG 2"),
                               QStringLiteral("ست نور الهدى سالم"), sections);
}

void BM_FixArabic(benchmark::State& state)
{
    const StudentWeeklyReport weekly = report();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const ReportSection& section : weekly.sections())
            total += report_text::fixArabic(section.comment.value_or(QString())).size();
        total += report_text::fixArabic(weekly.studentName()).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FixArabic)->Unit(benchmark::kMicrosecond);

void BM_WeeklyReportPdf(benchmark::State& state)
{
    const StudentWeeklyReport weekly = report();
    for (auto _ : state) {
        const report_pdf::Result pdf = report_pdf::build(weekly);
        if (!pdf.ok()) {
            state.SkipWithError(pdf.error.toStdString().c_str());
            return;
        }
        state.counters["pages"] = pdf.pageCount;
        state.counters["bytes"] = double(pdf.pdf.size());
        benchmark::DoNotOptimize(pdf.pdf.constData());
    }
}
BENCHMARK(BM_WeeklyReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// One section as the server sends it.
Json sectionRow(const ReportSection& section)
{
    Json criteria = Json::array();
    for (const ReportCriterion& criterion : section.criteria)
        criteria.push_back({{"criteria_name", criterion.label.toStdString()}, {"rating", std::to_string(int(criterion.level))}});
    return Json{{"section_title", section.title.toStdString()},
                {"teacher_name", section.teacherName.value_or(QString()).toStdString()},
                {"comment", section.comment.value_or(QString()).toStdString()},
                {"criteria", criteria}};
}

// The sample's sections repeated until their answer holds about bytes.
StudentWeeklyReport largeReport(qsizetype bytes)
{
    const StudentWeeklyReport sample = report();
    QList<ReportSection> sections;
    qsizetype size = 2;
    for (int i = 0; size < bytes; ++i) {
        ReportSection section = sample.sections()[i % sample.sections().size()];
        section.title = QStringLiteral("Section %1 — Language and communication").arg(i + 1);
        size += qsizetype(sectionRow(section).dump().size()) + 1;
        sections << section;
    }
    return StudentWeeklyReport(sample.studentName(), QStringLiteral("الأسبوع الثاني"), sample.className(),
                               sample.coordinatorName(), sections);
}

void BM_WeeklyReportPdfOverAnswer(benchmark::State& state)
{
    const StudentWeeklyReport weekly = largeReport(qsizetype(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        const report_pdf::Result pdf = report_pdf::build(weekly);
        if (!pdf.ok()) {
            state.SkipWithError(pdf.error.toStdString().c_str());
            return;
        }
        state.counters["sections"] = double(weekly.sections().size());
        state.counters["pages"] = pdf.pageCount;
    }
}
BENCHMARK(BM_WeeklyReportPdfOverAnswer)->ArgName("MB")->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

void BM_WeeklyReportPrintBlock(benchmark::State& state)
{
    const StudentWeeklyReport weekly = largeReport(qsizetype(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        const bench::PrintedAside printed = bench::printAside([&weekly] { return report_pdf::recipe(weekly); });
        state.SetIterationTime(double(printed.longestBlockMs) / 1000.0);
        state.counters["longest_block_ms"] = double(printed.longestBlockMs);
        state.counters["sections"] = double(weekly.sections().size());
        state.counters["pages"] = printed.paper.pageCount;
    }
}
BENCHMARK(BM_WeeklyReportPrintBlock)->ArgName("MB")->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseManualTime();

} // namespace bench_weekly_report

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    AppSettings settings;
    settings.schoolFullNameEn = QStringLiteral("Velmora International School");
    services().setSettings(settings);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
