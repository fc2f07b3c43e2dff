// The grade report of a class of 40 students over 8 exams (a mark missing
// now and then): BM_Combine joins the eight mark lists into the students'
// aggregates, BM_Figures computes the class figures, the sorted visible rows
// and the copied summary, and BM_DegreeReportPdf builds the whole printout
// (fonts, logo, layout over landscape pages, bytes). Runs on the offscreen
// platform.
//
// BM_DegreeReportPdfOverAnswer/MB:<n> builds the printout of a report over
// two exams whose mark answers hold about n megabytes each (rows as the
// server sends them, one per student): the whole build, which is what a
// press of print held the window's thread for while it built the paper
// there. BM_DegreeReportPrintBlock/MB:<n> presses print the way the screen
// does now (the recipe made on the window's thread, the paper built aside
// through pdfkit::buildAside) and reports the longest block of the event
// loop from the press until the bytes are handed back (manual time).
// BM_OpenPrintPreviewOverAnswer/MB:<n> opens the print preview on that
// printout, as the press ends, and reports the longest block of the event
// loop while it opens and shows its first pages (manual time).

#include "BenchPrintAside.h"

#include "Admin/Exam/DegreeReportPdf.h"
#include "Services/Network/Json.h"
#include "Services/Pdf/PdfKit.h"
#include "Admin/Exam/GradeReport.h"
#include "Services/AppServices.h"
#include "UI/Assets.h"
#include "Widget/Admin/ShowPDF.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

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

// A mark row as the server sends it.
Json markRow(const StudentExam& exam, int student, double degree)
{
    return Json{{"degree_id", std::to_string(900000 + student)},
                {"exam_id", std::to_string(exam.examId)},
                {"exam_name", exam.examName.toStdString()},
                {"class", "5"},
                {"exam_type", exam.examType.toStdString()},
                {"subject", "3"},
                {"staff_id", "3"},
                {"staff_name", "Mr. Omar Saleh"},
                {"full_degree", std::to_string(int(exam.fullDegree))},
                {"year", "2025-2026"},
                {"stud_id", std::to_string(100000 + student)},
                {"stud_name", QStringLiteral("طالب تجريبي رقم %1").arg(student + 1).toStdString()},
                {"degree", std::to_string(int(degree))},
                {"date", "2026-01-15"}};
}

// The report over two exams whose answers hold about bytes each, best first.
struct LargeReport {
    QList<StudentExam> exams;
    QList<grade_report::StudentAggregate> rows;
};

LargeReport largeReport(qsizetype bytes)
{
    LargeReport report;
    report.exams = exams().mid(0, 2);
    QList<QList<StudentDegree>> answers;
    for (const StudentExam& exam : report.exams) {
        QList<StudentDegree> marks;
        qsizetype size = 2;
        for (int s = 0; size < bytes; ++s) {
            const Json row = markRow(exam, s, std::fmod(exam.fullDegree * (0.35 + 0.0007 * (s % 900)), exam.fullDegree + 1));
            size += qsizetype(row.dump().size()) + 1;
            marks << StudentDegree::fromJson(row);
        }
        answers << marks;
    }
    report.rows = grade_report::combine(report.exams, answers);
    const QList<StudentExam>& over = report.exams;
    std::stable_sort(report.rows.begin(), report.rows.end(),
                     [&over](const auto& a, const auto& b) { return a.percentage(over) > b.percentage(over); });
    return report;
}

void BM_DegreeReportPdfOverAnswer(benchmark::State& state)
{
    const LargeReport report = largeReport(qsizetype(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        const degree_report_pdf::Result pdf =
            degree_report_pdf::buildDegreeReportPdf(report.exams, report.rows, 50, QDate(2026, 3, 5));
        if (!pdf.ok()) {
            state.SkipWithError(pdf.error.toStdString().c_str());
            return;
        }
        state.counters["students"] = double(report.rows.size());
        state.counters["bytes"] = double(pdf.pdf.size());
    }
}
BENCHMARK(BM_DegreeReportPdfOverAnswer)->ArgName("MB")->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

void BM_DegreeReportPrintBlock(benchmark::State& state)
{
    const LargeReport report = largeReport(qsizetype(state.range(0)) * 1024 * 1024);
    for (auto _ : state) {
        const bench::PrintedAside printed = bench::printAside([&report] {
            // Best first as the screen orders them, then the recipe.
            QList<std::pair<double, grade_report::StudentAggregate>> keyed;
            for (const grade_report::StudentAggregate& student : report.rows)
                keyed.append({student.percentage(report.exams), student});
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            QList<grade_report::StudentAggregate> rows;
            for (const auto& entry : keyed)
                rows.append(entry.second);
            return degree_report_pdf::degreeReportRecipe(report.exams, rows, 50, QDate(2026, 3, 5));
        });
        state.SetIterationTime(double(printed.longestBlockMs) / 1000.0);
        state.counters["longest_block_ms"] = double(printed.longestBlockMs);
        state.counters["students"] = double(report.rows.size());
        state.counters["bytes"] = double(printed.paper.pdf.size());
    }
}
BENCHMARK(BM_DegreeReportPrintBlock)->ArgName("MB")->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseManualTime();

void BM_OpenPrintPreviewOverAnswer(benchmark::State& state)
{
    const LargeReport report = largeReport(qsizetype(state.range(0)) * 1024 * 1024);
    const degree_report_pdf::Result pdf =
        degree_report_pdf::buildDegreeReportPdf(report.exams, report.rows, 50, QDate(2026, 3, 5));
    if (!pdf.ok()) {
        state.SkipWithError(pdf.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        qint64 longest = 0;
        QElapsedTimer since;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
        since.start();
        tick.start();
        auto* preview = new ShowPDF(pdf.pdf, QStringLiteral("report.pdf"));
        preview->resize(1000, 800);
        preview->show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        longest = std::max(longest, since.elapsed());
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["longest_block_ms"] = double(longest);
        state.counters["bytes"] = double(pdf.pdf.size());
        delete preview;
    }
}
BENCHMARK(BM_OpenPrintPreviewOverAnswer)->ArgName("MB")->Arg(1)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseManualTime();

} // namespace bench_grade_report

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
