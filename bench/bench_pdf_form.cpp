// The body of a teaching-unit upload for a 10 MB PDF: the file read whole,
// encoded as Base64 and written into the URL-encoded form, against the floor
// of the Base64 step alone on bytes already in memory. Prints the ratio, so
// that a large upload never stalls the window unnoticed.

#include "Admin/UnitForm.h"
#include "Services/Network/FormBody.h"

#include "BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace bench_pdf_form {

constexpr qsizetype kPdfBytes = 10 * 1024 * 1024;
QString g_pdfPath;
QByteArray g_pdfBytes;

// A PDF-like file of kPdfBytes: a header, then bytes of every value, as a
// compressed PDF's streams are.
QByteArray makePdf()
{
    QByteArray bytes("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const qsizetype start = bytes.size();
    bytes.resize(kPdfBytes);
    QRandomGenerator generator(20261215);
    for (qsizetype i = start; i < bytes.size(); ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

void BM_UnitFormBody(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = unitform::readFile(g_pdfPath);
        const QByteArray body = unitform::addForm(QStringLiteral("الوحدة الأولى"), pdf.value_or(QByteArray()),
                                                  QStringLiteral("8"), QStringLiteral("2026-2027"),
                                                  QStringLiteral("Summary"), QStringLiteral("3"), QStringLiteral("season"))
                                    .encoded();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * kPdfBytes);
}
BENCHMARK(BM_UnitFormBody)->Unit(benchmark::kMillisecond);

// The former way, for comparison: the file's Base64 as text in the form,
// then encoded field by field.
void BM_UnitFormBodyAsText(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(g_pdfPath);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("file not readable");
        const QString pdf = QString::fromLatin1(file.readAll().toBase64());
        FormBody form;
        form.add(QStringLiteral("title"), QStringLiteral("الوحدة الأولى"))
            .add(QStringLiteral("pdf"), pdf)
            .add(QStringLiteral("class"), QStringLiteral("8"));
        const QByteArray body = form.encoded();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * kPdfBytes);
}
BENCHMARK(BM_UnitFormBodyAsText)->Unit(benchmark::kMillisecond);

void BM_Base64Only(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray encoded = g_pdfBytes.toBase64();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.SetBytesProcessed(state.iterations() * kPdfBytes);
}
BENCHMARK(BM_Base64Only)->Unit(benchmark::kMillisecond);

} // namespace bench_pdf_form

int main(int argc, char** argv)
{
    using namespace bench_pdf_form;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_pdfPath = dir.filePath(QStringLiteral("unit.pdf"));
    g_pdfBytes = makePdf();
    QFile file(g_pdfPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(g_pdfBytes) != g_pdfBytes.size())
        return 1;
    file.close();

    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The floor runs even when a filter left it out.
    if (!reporter.times().empty())
        reporter.ensureRan("BM_Base64Only");
    // Medians when repeated (--benchmark_repetitions), aggregates shown or not.
    reporter.printRatio("BM_UnitFormBody", "BM_Base64Only", "unit form body (read + Base64 + form encoding)");
    reporter.printRatio("BM_UnitFormBodyAsText", "BM_Base64Only", "the former text path");
    return 0;
}
