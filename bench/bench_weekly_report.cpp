// A student's weekly evaluation report of ten sections with six criteria
// each, Arabic comments and two teachers: BM_FixArabic shapes the report's
// Arabic texts, BM_WeeklyReportPdf builds the whole printout (the assets are
// read once, as in the app, then the layout over A4 pages and the bytes).
// Runs on the offscreen platform.

#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Print/ReportText.h"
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
