// Hostile large answers and the window's thread: each administration list
// opens while the school server answers every human text of its reads at
// 1.5 million characters (as a server letting any length through would).
// The server runs in a thread of its own, so only the application's work
// counts. A timer asking for a turn of the event loop every millisecond
// records the longest time between two turns, from the screen's making
// until the server has been quiet for a second: the longest block of the
// window's thread, reported as the iteration's time (manual time) and as
// the counter longest_block_ms. Aim: at most 100 ms. The reads sent as
// posts (exams, an exam's marks, courses, an attendance sheet, the payment
// re-read of the combined receipt) are measured the same way.
//
// The edit forms are measured the same way, each opened on a record whose
// stored text (a description, a note) runs to 1.5 million characters in one
// paragraph, from the form's making until it has been shown and laid out
// for half a second.
//
// BM_OpenPickersOverLargeAnswers opens, once a form or list has loaded over
// such answers, the list of each of its drop-downs and closes it again: the
// longest block while the lists open, and the longest item the lists held
// (longest_item: the classes' and subjects' pickers list the built-in
// lookups, so only the server's names and stored values reach it).

#include "../tests/home/HomeTestSupport.h"

#include "Admin/ActivitiesEdit.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/EditAds.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/StudentExam.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/StaffEdit.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/Event_Edit.h"
#include "Admin/Website/News_edit.h"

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

// The screens whose reads are posts, made as the application opens them.
const QList<QPair<QString, std::function<QWidget*()>>>& postReads()
{
    static const QList<QPair<QString, std::function<QWidget*()>>> all{
        {QStringLiteral("Exams"), [] { return screens::make(QStringLiteral("ExamsScreen")); }},
        {QStringLiteral("ExamMarks"),
         [] {
             return new ExamDegreesScreen(StudentExam::fromJson(Json{{"exam_id", "1"}, {"exam_name", "x"}, {"class", "5"},
                                                                     {"subject", "3"}, {"full_degree", "100"}}));
         }},
        {QStringLiteral("Courses"), [] { return new CoursesScreen; }},
        {QStringLiteral("AttendanceSheet"),
         [] {
             return new AttendanceScreen(Course::fromJson(Json{{"cour_id", "1"}, {"subject", "3"}, {"day", "الأحد"},
                                                               {"date_start", "08:00:00"}, {"date_end", "08:45:00"},
                                                               {"teacher", "3"}, {"class", "5"}}));
         }},
        {QStringLiteral("PaymentReread"),
         [] { return new PayDetailsMultiple({QStringLiteral("1"), QStringLiteral("2")}); }},
    };
    return all;
}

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

// An administrator's test world; none (and the benchmark marked failed)
// when it does not start.
std::unique_ptr<hometest::World> adminWorld(benchmark::State& state)
{
    auto world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    if (world->ready)
        return world;
    state.SkipWithError(qPrintable(world->error));
    return nullptr;
}

void BM_OpenOverLargeAnswers(benchmark::State& state, const std::function<QWidget*()>& make)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = adminWorld(state);
        if (!made)
            return;
        hometest::World& world = *made;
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
        QWidget* page = make();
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

// One paragraph of words, Arabic and Latin, length characters long.
QString longText(qsizetype length)
{
    const QString words = QStringLiteral("وصف طويل long description ");
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += words;
    text.truncate(length);
    return text;
}

// Makes one form on a stored text; what the form is given (a row read from
// the server) is prepared before the clock starts, as the list had it.
using Maker = std::function<QWidget*()>;
using FormMaker = std::function<Maker(const QString& text)>;

const QList<QPair<QString, FormMaker>>& editForms()
{
    static const QList<QPair<QString, FormMaker>> forms{
        {QStringLiteral("EditVideo"),
         [](const QString& text) -> Maker {
             return [text] { return new EditVideo(QStringLiteral("24"), text, QStringLiteral("#School"), QStringLiteral("null")); };
         }},
        {QStringLiteral("EditAds"),
         [](const QString& text) -> Maker { return [text] { return new EditAds(QStringLiteral("12"), QStringLiteral("رحلة"), text); }; }},
        {QStringLiteral("EditAdsStaff"),
         [](const QString& text) -> Maker {
             return [text] { return new EditAdsStaff(QStringLiteral("31"), QStringLiteral("الجدول"), text); };
         }},
        {QStringLiteral("StaffEdit"),
         [](const QString& text) -> Maker {
             const Json row{{"id", "3"}, {"name", "Mr. Omar Saleh"}, {"description", json::toStd(text)},
                            {"image1", ""}, {"username", "teacher"}, {"password", ""}, {"type", "staff"}};
             return [row] { return new StaffEdit(row); };
         }},
        {QStringLiteral("PayEdit"),
         [](const QString& text) -> Maker {
             const Json row{{"pay_id", "1001"}, {"student", "أحمد علي حسن"}, {"title", "خامس ابتدائي"},
                            {"payment_type", "tuition"}, {"money", "250000"}, {"currency", "د.ع"},
                            {"payment_method", "نقداً"}, {"year", "2026-2027"}, {"note", json::toStd(text)}};
             return [row] { return new PayEdit(row); };
         }},
        {QStringLiteral("News_edit"),
         [](const QString& text) -> Maker {
             return [text] { return new News_edit(QStringLiteral("7"), QStringLiteral("يوم مفتوح"), text, text); };
         }},
        {QStringLiteral("Event_Edit"),
         [](const QString& text) -> Maker {
             return [text] {
                 return new Event_Edit(QStringLiteral("3"), QStringLiteral("يوم مفتوح"), text, text, QStringLiteral("null"));
             };
         }},
        {QStringLiteral("ActivitiesEdit"),
         [](const QString& text) -> Maker {
             return [text] { return new ActivitiesEdit(QStringLiteral("5"), text, QStringLiteral("null")); };
         }}};
    return forms;
}

void BM_OpenEditFormOnLongText(benchmark::State& state, const FormMaker& make)
{
    const QString text = longText(kTextLength);
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = adminWorld(state);
        if (!made)
            return;
        hometest::World& world = *made;
        world.window->show();
        bench::settle(50);
        // The fonts, icons and styles every form loads once are loaded in
        // the application long before an edit form opens.
        static bool warm = false;
        if (!warm) {
            QWidget* first = make(QStringLiteral("short"))();
            world.show(first);
            bench::settle(200);
            world.navigator->pop();
            bench::settle(200);
            warm = true;
        }
        const Maker form = make(text);
        state.ResumeTiming();

        TurnWatch watch;
        QWidget* page = form();
        world.show(page);
        bench::settle(500);
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["longest_block_ms"] = double(longest);
        state.PauseTiming();
        delete page;
        bench::settle(20);
        state.ResumeTiming();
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

// One timed run of a case, its time the longest block (manual time).
template <typename Function, typename Argument>
void registerOnce(const std::string& name, Function function, const Argument& argument)
{
    benchmark::RegisterBenchmark(name.c_str(), function, argument)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::TemporaryCertificates certificates;
    for (const QString& screen : bench_large_answers::kScreens) {
        registerOnce("BM_OpenOverLargeAnswers/" + screen.toStdString(), bench_large_answers::BM_OpenOverLargeAnswers,
                     std::function<QWidget*()>([screen] { return screens::make(screen); }));
    }
    for (const auto& [name, make] : bench_large_answers::postReads()) {
        registerOnce("BM_OpenOverLargeAnswers/" + name.toStdString(), bench_large_answers::BM_OpenOverLargeAnswers, make);
    }
    for (const auto& [name, make] : bench_large_answers::editForms()) {
        registerOnce("BM_OpenEditFormOnLongText/" + name.toStdString(), bench_large_answers::BM_OpenEditFormOnLongText,
                     make);
    }
    for (const bench_large_answers::PickerPage& page : bench_large_answers::pickerPages()) {
        registerOnce(std::string("BM_OpenPickersOverLargeAnswers/") + page.name,
                     bench_large_answers::BM_OpenPickersOverLargeAnswers, page);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
