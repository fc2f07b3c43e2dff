// The grade report of a class of 40 students over 8 exams (a mark missing
// now and then): BM_Combine joins the eight mark lists into the students'
// aggregates, BM_Figures computes the class figures, the sorted visible rows
// and the copied summary, and BM_DegreeReportPdf builds the whole printout
// (fonts, logo, layout over landscape pages, bytes). Runs on the offscreen
// platform.

#include "Admin/Exam/DegreeReportPdf.h"
#include "Admin/Exam/GradeReport.h"
#include "Services/AppServices.h"
#include "UI/Assets.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace bench_grade_report {

constexpr int kStudents = 40;
constexpr int kExams = 8;

QList<StudentExam> exams()
{
    QList<StudentExam> list;
    for (int e = 0; e < kExams; ++e) {
        StudentExam exam;
        exam.examId = 500 + e;
        exam.examName = QStringLiteral("امتحان شهري %1").arg(e + 1);
        exam.examType = e % 4 == 3 ? QStringLiteral("نصف سنة") : QStringLiteral("شهري");
        exam.fullDegree = e % 4 == 3 ? 60 : 20;
        exam.year = QStringLiteral("2025-2026");
        exam.date = QStringLiteral("2026-0%1-15").arg(e + 1);
        list << exam;
    }
    return list;
}

// One answer per exam, every student in it but one in seven.
QList<QList<StudentDegree>> answers(const QList<StudentExam>& over)
{
    QList<QList<StudentDegree>> all;
    for (int e = 0; e < over.size(); ++e) {
        QList<StudentDegree> marks;
        for (int s = 0; s < kStudents; ++s) {
            if ((s + e) % 7 == 0)
                continue;
            StudentDegree mark;
            mark.examId = over[e].examId;
            mark.studentId = 1000 + s;
            mark.studentName = QStringLiteral("طالب تجريبي رقم %1").arg(s + 1);
            mark.degree = std::fmod(over[e].fullDegree * (0.35 + 0.016 * s + 0.01 * e), over[e].fullDegree + 1);
            marks << mark;
        }
        all << marks;
    }
    return all;
}

void BM_Combine(benchmark::State& state)
{
    const QList<StudentExam> over = exams();
    const QList<QList<StudentDegree>> marks = answers(over);
    for (auto _ : state) {
        const QList<grade_report::StudentAggregate> report = grade_report::combine(over, marks);
        benchmark::DoNotOptimize(report.constData());
    }
}
BENCHMARK(BM_Combine)->Unit(benchmark::kMicrosecond);

void BM_Figures(benchmark::State& state)
{
    const QList<StudentExam> over = exams();
    const QList<grade_report::StudentAggregate> report = grade_report::combine(over, answers(over));
    for (auto _ : state) {
        const grade_report::ClassFigures figures = grade_report::figures(report, over, 50);
        const QList<grade_report::StudentAggregate> visible =
            grade_report::visibleReport(report, over, QString(), grade_report::SortMode::rankDesc);
        const QString summary = grade_report::copySummary(over, report, visible, 50);
        benchmark::DoNotOptimize(figures.average);
        benchmark::DoNotOptimize(summary.constData());
    }
}
BENCHMARK(BM_Figures)->Unit(benchmark::kMicrosecond);

void BM_DegreeReportPdf(benchmark::State& state)
{
    const QList<StudentExam> over = exams();
    QList<grade_report::StudentAggregate> rows = grade_report::combine(over, answers(over));
    // Printed best first, as the screen hands them over.
    std::stable_sort(rows.begin(), rows.end(), [&over](const auto& a, const auto& b) {
        return a.percentage(over) > b.percentage(over);
    });
    for (auto _ : state) {
        const degree_report_pdf::Result pdf =
            degree_report_pdf::buildDegreeReportPdf(over, rows, 50, QDate(2026, 3, 5));
        if (!pdf.ok()) {
            state.SkipWithError(pdf.error.toStdString().c_str());
            return;
        }
        state.counters["bytes"] = double(pdf.pdf.size());
        benchmark::DoNotOptimize(pdf.pdf.constData());
    }
}
BENCHMARK(BM_DegreeReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench_grade_report

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    AppSettings settings;
    settings.printHeaderTitle = QStringLiteral("مدارس النخبة الأهلية");
    settings.printHeaderSubtitle = QStringLiteral("الفرع الأول");
    services().setSettings(settings);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
