// Hostile large answers and the window's thread: each administration list
// opens while the school server answers every human text of its reads at
// 1.5 million characters (as a server letting any length through would).
// The server runs in a thread of its own, so only the application's work
// counts. A timer asking for a turn of the event loop every millisecond
// records the longest time between two turns, from the screen's making
// until the server has been quiet for a second: the longest block of the
// window's thread, reported as the iteration's time (manual time) and as
// the counter longest_block_ms. Aim: at most 100 ms.
// BM_OpenPickersOverLargeAnswers opens, once a form or list has loaded over
// such answers, the list of each of its drop-downs and closes it again: the
// longest block while the lists open, and the longest item the lists held
// (longest_item: the classes' and subjects' pickers list the built-in
// lookups, so only the server's names and stored values reach it).

#include "../tests/home/HomeTestSupport.h"

#include "BenchCertificates.h"
#include "BenchEventLoop.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Controllers.h"
#include "UI/Design/DropDown.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace bench_large_answers {

constexpr qsizetype kTextLength = 1500000;

const QStringList kScreens{
    QStringLiteral("Student_Manage"), QStringLiteral("Staff_Manage"),      QStringLiteral("Unit_Manage"),
    QStringLiteral("Degree_Manage"),  QStringLiteral("Report_Manage"),     QStringLiteral("Ads_Manage"),
    QStringLiteral("AdsStaff_Manage"), QStringLiteral("Activities_Manage"), QStringLiteral("Admin_Notifications"),
    QStringLiteral("ManagePost"),     QStringLiteral("Season_Manage"),     QStringLiteral("PayManage"),
    QStringLiteral("Users_Show"),     QStringLiteral("Contact_List"),      QStringLiteral("Video_Manage"),
    QStringLiteral("News_Manage"),    QStringLiteral("Event_Manage"),      QStringLiteral("NewsPanel_Manage")};

// The school server of the test world, served again from a thread of its own.
class ServerThread {
public:
    // staffNames: the staff's names, which a POST reads (the long-text mode
    // lengthens what GET reads), made as long as well.
    explicit ServerThread(const SchoolServer::Options& options, bool staffNames = false)
    {
        m_thread.start();
        m_host.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_host, [this, options, staffNames] {
            m_server = new SchoolServer(options);
            if (staffNames)
                SampleData::lengthenTexts(m_server->data().value("admin_staff"), kTextLength);
            if (m_server->start())
                m_base = m_server->baseUrl();
            m_server->setLargeTexts(kTextLength);
            // Counted where they arrive, so the window's thread never waits on the server's.
            QObject::connect(m_server, &SchoolServer::requestReceived, m_server, [this] { ++m_requests; });
        }, Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&m_host, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString baseUrl() const { return m_base; }
    int requests() const { return m_requests.load(); }

private:
    QThread m_thread;
    QObject m_host;
    SchoolServer* m_server = nullptr;
    QString m_base;
    std::atomic<int> m_requests{0};
};

// The longest time between two turns of the event loop.
class TurnWatch {
public:
    TurnWatch()
    {
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_tick.start();
    }
    // Includes the turn running now (a block not yet ended).
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// Until the server has been quiet for a second (at most two minutes).
int settleUntilQuiet(const ServerThread& server)
{
    int seen = -1;
    QElapsedTimer quiet;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 120000) {
        bench::settle(50);
        const int now = server.requests();
        if (now != seen) {
            seen = now;
            quiet.restart();
        } else if (quiet.elapsed() > 1000) {
            break;
        }
    }
    return seen;
}

void BM_OpenOverLargeAnswers(benchmark::State& state, const QString& screen)
{
    for (auto _ : state) {
        state.PauseTiming();
        hometest::World world(QStringLiteral("admin"));
        if (!world.ready) {
            state.SkipWithError(qPrintable(world.error));
            return;
        }
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        ServerThread server(world.server().options());
        AppSettings settings = world.school().settings();
        settings.apiBaseUrl = server.baseUrl();
        services().setSettings(settings);
        resetMyHeaders();
        world.window->show();
        bench::settle(50);
        state.ResumeTiming();

        TurnWatch watch;
        QWidget* page = screens::make(screen);
        world.show(page);
        const int seen = settleUntilQuiet(server);
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["longest_block_ms"] = double(longest);
        state.counters["requests"] = seen;
        delete page;
        bench::settle(20);
    }
}

// A page whose drop-downs list the server's titles and names, and the role
// that opens it.
struct PickerPage {
    const char* name;
    const char* role;
    std::function<QWidget*()> make;
};

const QList<PickerPage>& pickerPages()
{
    static const QList<PickerPage> pages{
        {"UnitAdd", "admin", [] { return screens::make(QStringLiteral("UnitAdd")); }},
        {"CreateTemplateScreen", "admin", []() -> QWidget* { return new CreateTemplateScreen; }},
        {"ManageTemplatesScreen", "admin", [] { return screens::make(QStringLiteral("ManageTemplatesScreen")); }},
        {"RidedidiHomeScreen", "staff", [] { return screens::make(QStringLiteral("RidedidiHomeScreen")); }},
        {"AdsAdd", "admin", [] { return screens::make(QStringLiteral("AdsAdd")); }},
    };
    return pages;
}

void BM_OpenPickersOverLargeAnswers(benchmark::State& state, const PickerPage& shown)
{
    for (auto _ : state) {
        state.PauseTiming();
        hometest::World world(QString::fromLatin1(shown.role));
        if (!world.ready) {
            state.SkipWithError(qPrintable(world.error));
            return;
        }
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        ServerThread server(world.server().options(), true);
        AppSettings settings = world.school().settings();
        settings.apiBaseUrl = server.baseUrl();
        services().setSettings(settings);
        resetMyHeaders();
        world.window->show();
        bench::settle(50);
        QWidget* page = shown.make();
        world.show(page);
        settleUntilQuiet(server);
        const QList<DropDown*> pickers = page->findChildren<DropDown*>();
        qsizetype longestItem = 0;
        for (const DropDown* picker : pickers) {
            for (int i = 0; i < picker->count(); ++i)
                longestItem = std::max(longestItem, picker->itemText(i).size());
        }
        int opened = 0;
        state.ResumeTiming();

        TurnWatch watch;
        for (QComboBox* picker : pickers) {  // opened through the base, as a click opens it
            if (!picker->isVisible() || picker->count() == 0)
                continue;
            picker->showPopup();
            bench::settle(30);
            picker->hidePopup();
            bench::settle(10);
            ++opened;
        }
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["longest_block_ms"] = double(longest);
        state.counters["lists_opened"] = opened;
        state.counters["longest_item"] = double(longestItem);
        if (opened == 0)
            state.SkipWithError("no drop-down list to open");
        delete page;
        bench::settle(20);
    }
}

} // namespace bench_large_answers

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::TemporaryCertificates certificates;
    for (const QString& screen : bench_large_answers::kScreens) {
        benchmark::RegisterBenchmark(("BM_OpenOverLargeAnswers/" + screen.toStdString()).c_str(),
                                     bench_large_answers::BM_OpenOverLargeAnswers, screen)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const bench_large_answers::PickerPage& page : bench_large_answers::pickerPages()) {
        benchmark::RegisterBenchmark((std::string("BM_OpenPickersOverLargeAnswers/") + page.name).c_str(),
                                     bench_large_answers::BM_OpenPickersOverLargeAnswers, page)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
