// The login-card printout of a whole class: BM_LoginCardsPdf/40 and /400
// build the A4 document (fonts, pictures, four cards a page with their QR
// codes, written to bytes) for that many students with encrypted passwords.
// The counter "per_card" is the time of one card. Aim: a class of 40 under
// one second. Runs on the offscreen platform.

#include "BenchScroll.h"

#include "Admin/LoginCards.h"
#include "Services/Data/encrypt_data.h"

#include <QList>

namespace {

QList<Json> classOf(int students)
{
    QList<Json> rows;
    rows.reserve(students);
    for (int i = 0; i < students; ++i) {
        const QString password = QStringLiteral("Pw%1-كلمة").arg(100000 + i);
        rows << Json{{"id", std::to_string(3000 + i)},
                     {"stud_name", json::toStd(QStringLiteral("طالب تجريبي رقم %1").arg(i + 1))},
                     {"stud_username", json::toStd(QStringLiteral("User_%1").arg(i + 1))},
                     {"stud_password", json::toStd(EncryptData::encryptSalsa20(password).value_or(QString()))},
                     {"class", "الصف الخامس"},
                     {"gender", i % 2 ? "أنثى" : "ذكر"}};
    }
    return rows;
}

void BM_LoginCardsPdf(benchmark::State& state)
{
    // The school server's settings hold the cipher key and the school's names.
    bench::ScreenWorld world;
    const int students = int(state.range(0));
    const QList<Json> rows = classOf(students);
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> pdf = logincards::buildCardsPdf(rows, logincards::CardKind::Student);
        if (!pdf) {
            state.SkipWithError("the printout failed");
            return;
        }
        bytes = pdf->size();
        benchmark::DoNotOptimize(pdf->constData());
    }
    state.counters["per_card"] =
        benchmark::Counter(double(students), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pages"] = double((students + logincards::kCardsPerPage - 1) / logincards::kCardsPerPage);
    state.counters["kB"] = double(bytes) / 1024.0;
}

} // namespace

BENCHMARK(BM_LoginCardsPdf)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

VELMORA_WIDGET_BENCHMARK_MAIN()
