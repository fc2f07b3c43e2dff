// The payment receipts: BM_SingleReceipt and BM_CombinedReceipt (50 rows)
// build the whole PDF (assets, measuring, shaping, QR symbol, bytes), and
// BM_PlainPage writes the floor, a bare QPdfWriter page of the same width
// with as many text lines in the same fonts and one QR symbol. Prints the
// ratio of each receipt to the floor; aim: at most 2. Runs on the offscreen
// platform.

#include "Admin/LoginQrPayload.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Services/AppServices.h"
#include "UI/Assets.h"

#include "BenchTimes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextOption>

#include <cstdio>
#include <map>

namespace bench_receipts {

constexpr int kRows = 50;
// The combined receipt's texts: the header and badge (3), student, class
// and year (3), one line a row, total and words (2), method, date and time
// (3), the receipt numbers, address, telephone, signature caption and
// thanks (5).
constexpr int kTextLines = 3 + 3 + kRows + 2 + 3 + 5;

Json row(int i)
{
    static const char* types[] = {"tuition", "clothes", "exam", "books"};
    return Json{{"pay_id", 1043 + i},
                {"student", "أحمد علي حسن"},
                {"title", "الصف الخامس"},
                {"payment_type", types[i % 4]},
                {"money", std::to_string(25000 * (i + 1))},
                {"currency", "د.ع"},
                {"payment_method", "نقداً"},
                {"year", "2026-2027"},
                {"date", "2026-03-05 14:07:00"}};
}

QList<Json> rows()
{
    QList<Json> list;
    for (int i = 0; i < kRows; ++i)
        list << row(i);
    return list;
}

void BM_SingleReceipt(benchmark::State& state)
{
    const Json payment = row(0);
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = pay::singleReceiptPdf(payment);
        if (!pdf) {
            state.SkipWithError("the receipt failed");
            return;
        }
        benchmark::DoNotOptimize(pdf->constData());
    }
}
BENCHMARK(BM_SingleReceipt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CombinedReceipt(benchmark::State& state)
{
    const QList<Json> payments = rows();
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = pay::combinedReceiptPdf(payments);
        if (!pdf) {
            state.SkipWithError("the receipt failed");
            return;
        }
        benchmark::DoNotOptimize(pdf->constData());
    }
}
BENCHMARK(BM_CombinedReceipt)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainPage(benchmark::State& state)
{
    // The receipt's two faces, every tenth line bold as the receipt's totals are.
    const int regular =
        QFontDatabase::addApplicationFontFromData(assets::read(QStringLiteral("assets/fonts/Hacen Tunisia.ttf")));
    const int bold =
        QFontDatabase::addApplicationFontFromData(assets::read(QStringLiteral("assets/fonts/Hacen Tunisia Bold.ttf")));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (families.isEmpty() || QFontDatabase::applicationFontFamilies(bold).isEmpty()) {
        state.SkipWithError("no font");
        return;
    }
    QFont text(families.first());
    text.setPointSizeF(10);
    QFont strong = text;
    strong.setBold(true);
    QStringList ids;
    for (int i = 0; i < kRows; ++i)
        ids << QString::number(1043 + i);
    const QString qrText = pay::ReceiptQrText(ids);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(pay::kReceiptWidthPt, 1400), QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF(8, 8, 8, 8), QPageLayout::Point));
        QPainter painter(&writer);
        QTextOption option(Qt::AlignRight | Qt::AlignTop);
        option.setTextDirection(Qt::RightToLeft);
        for (int i = 0; i < kTextLines; ++i) {
            painter.setFont(i % 10 == 0 ? strong : text);
            const QString line = i == 1 ? QStringLiteral("الوقت 2:07 PM")
                                        : QStringLiteral("قسط دراسي %1 د.ع").arg(25000 * (i + 1));
            painter.drawText(QRectF(0, i * 18, 210, 18), line, option);
        }
        const loginqr::QrMatrix matrix = loginqr::encodeQr(qrText.toUtf8());
        const qreal module = 65.0 / matrix.width;
        QPainterPath dark;
        for (int y = 0; y < matrix.width; ++y)
            for (int x = 0; x < matrix.width; ++x)
                if (matrix.dark(x, y))
                    dark.addRect(QRectF(72 + x * module, kTextLines * 18 + y * module, module, module));
        painter.fillPath(dark, Qt::black);
        painter.end();
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_PlainPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace bench_receipts

int main(int argc, char** argv)
{
    using namespace bench_receipts;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
    AppSettings settings;
    settings.printHeaderTitle = QStringLiteral("مدارس النخبة الأهلية");
    settings.printHeaderSubtitle = QStringLiteral("الفرع الأول");
    services().setSettings(settings);
    session().theAddress = QStringLiteral("بغداد - المنصور");
    session().thePhone = QStringLiteral("07701234567");

    benchmark::Initialize(&argc, argv);
    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The floor runs even when a filter left it out.
    if (!reporter.times().empty())
        reporter.ensureRan("BM_PlainPage");
    benchmark::Shutdown();
    const double floor = reporter.time("BM_PlainPage").wall;
    if (floor > 0) {
        std::printf("single receipt / plain page = %.2f\n", reporter.time("BM_SingleReceipt").wall / floor);
        std::printf("combined receipt (%d rows) / plain page (%d lines + QR) = %.2f (aim <= 2)\n", kRows, kTextLines,
                    reporter.time("BM_CombinedReceipt").wall / floor);
    }
    return 0;
}
