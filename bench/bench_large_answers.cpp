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
// for half a second (PayEdit/every_text: every stored text of the payment
// long, its one-line fields included). The form shows such a text one part
// of 5,000 characters at a time; BM_LayOutOneParagraph/<length> shows how
// the block grows with the length of the paragraph laid out.
//
// BM_OpenOverSizedAnswers/<page>/<rows|texts>/MB:<n> opens each list and
// form it names while every answer holding a list (and, for texts, every
// answer to a GET) is grown to about n megabytes, of many ordinary rows or of
// a few huge texts (SampleData::growAnswer), first over the server's answers
// and then again over the cached ones.
//
// BM_LongNote reads a payment's long note whole in the details' viewer and
// types into it in the edit form; BM_LongContactMessage makes the card of a
// contact message of 6 million characters and reads it whole in the viewer.
//
// BM_OpenPickersOverLargeAnswers opens each page whose drop-downs list texts
// of the server (names of students, staff and teachers, branches, galleries,
// sections, template options, stored types and values) while the first row
// of each list the server holds carries its texts at 1.5 million characters:
// one megabyte title per answer, which stays under the answer limit, so the
// lists show it. Once the page has loaded and its pickers are brought out
// as a user brings them out (a template's sections opened, each picker that
// filters by class showing the class of the first sample student, which
// loads the students' pickers), the list of each drop-down is opened and
// closed again:
// the longest block while the lists open is the time; longest_load_ms is the
// longest block while the page loaded, longest_item the longest item, and
// long_pickers how many pickers held a megabyte title.
//
// BM_OpenLongPicker/<page>/MB:<n> opens a page whose picker lists every
// name of an answer grown to about n megabytes of rows (a school's whole
// staff, hundreds of thousands of names), opens and closes that list
// (open_ms), then closes the page (close_ms); the time is the longer block,
// items the most items one picker held.
//
// BM_DragSliderAcrossLargeAlbum drags the photo viewer's slider across an
// event's album of 20,000 photos, each a camera JPEG of its own address.

#include "../tests/home/HomeTestSupport.h"

#include "Admin/ActivitiesEdit.h"
#include "Admin/Attendance/AttendanceScreen.h"
#include "Admin/Attendance/Course.h"
#include "Admin/Attendance/CoursesScreen.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/EditAds.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/StudentExam.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/StaffEdit.h"
#include "Admin/Website/EditVideo.h"
#include "Admin/Website/Contact_List.h"
#include "Admin/Website/Event_Edit.h"
#include "Admin/Website/News_edit.h"
#include "Home/Events_Photos.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "Services/Viewer/ZoomablePhotoView.h"

#include "../tests/shell/BuilderPages.h"
#include "../tests/shell/RegisteredScreens.h"

#include "BenchCertificates.h"
#include "SliderDrag.h"
#include "LongTitles.h"
#include "BenchEventLoop.h"
#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "Controllers.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/StoredTextEdit.h"
#include "Admin/Admin_Page.h"
#include "FakeWindowManager.h"
#include "Providers/Home_Provider.h"
#include "Services/Scheduler.h"
#include "UI/AppRouter.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellBranding.h"
#include "UI/ShellContext.h"
#include "main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QSlider>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// The documents whose rows reach a drop-down: students, staff and accounts,
// galleries, plans and templates, courses, payments, units, the staff's
// files and the branches (every document's first row at 1.5 million
// characters would hold a gigabyte). The pickers of exams and of the pages
// that show their pickers only on a tap list the built-in lookups or are
// walked by tst_pickertitles.
const std::vector<std::string> kPickedDocuments{"admin_students", "admin_staff", "accounts",    "photos",
                                                "ridedidi",       "attendance",  "payments",    "units",
                                                "admin_units",    "staff_files", "branches"};

void lengthenPickedRows(SampleData& data)
{
    longtitles::lengthen(data, kPickedDocuments, kTextLength);
}

// How a server's texts are made long.
enum class LongTexts {
    // Every human text of each answer to a GET.
    Answers,
    // As Answers, and the staff's names, which a POST reads.
    AnswersAndStaffNames,
    // The first row of each list that reaches a drop-down (lengthenPickedRows).
    FirstRows,
};

// The school server of the test world, served again from a thread of its own.
class ServerThread {
public:
    explicit ServerThread(const SchoolServer::Options& options, LongTexts texts = LongTexts::Answers)
        : ServerThread(options, [texts](SchoolServer& server) {
              if (texts == LongTexts::AnswersAndStaffNames)
                  SampleData::lengthenTexts(server.data().value("admin_staff"), kTextLength);
              if (texts == LongTexts::FirstRows)
                  lengthenPickedRows(server.data());
              else
                  server.setLargeTexts(kTextLength);
          })
    {
    }
    // Every answer holding a list grown to about bytes, as growth says.
    ServerThread(const SchoolServer::Options& options, qsizetype bytes, SampleData::Growth growth)
        : ServerThread(options, [bytes, growth](SchoolServer& server) { server.setLargeAnswers(bytes, growth); })
    {
    }
    ServerThread(const SchoolServer::Options& options, const std::function<void(SchoolServer&)>& prepare)
    {
        m_thread.start();
        m_host.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_host, [this, options, prepare] {
            m_server = new SchoolServer(options);
            // The sample is loaded as the server starts.
            if (m_server->start())
                m_base = m_server->baseUrl();
            prepare(*m_server);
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

// The iteration's time: the longest block watch saw; then page is closed
// off the clock.
void reportAndClose(benchmark::State& state, const TurnWatch& watch, QWidget* page)
{
    const qint64 longest = watch.longest();
    state.SetIterationTime(double(longest) / 1000.0);
    state.counters["longest_block_ms"] = double(longest);
    state.PauseTiming();
    delete page;
    bench::settle(20);
    state.ResumeTiming();
}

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

// A test world signed in as role (an administrator's by default); none
// (and the benchmark marked failed) when it does not start.
std::unique_ptr<hometest::World> adminWorld(benchmark::State& state, const QString& role = QStringLiteral("admin"))
{
    auto world = std::make_unique<hometest::World>(role);
    if (world->ready)
        return world;
    state.SkipWithError(qPrintable(world->error));
    return nullptr;
}

// adminWorld(state) with its window shown.
std::unique_ptr<hometest::World> shownAdminWorld(benchmark::State& state)
{
    std::unique_ptr<hometest::World> world = adminWorld(state);
    if (world)
        world->window->show();
    return world;
}

// The application of world reads from server from now on, its window shown.
void readFrom(const ServerThread& server, hometest::World& world)
{
    AppSettings settings = world.school().settings();
    settings.apiBaseUrl = server.baseUrl();
    services().setSettings(settings);
    resetMyHeaders();
    world.window->show();
    bench::settle(50);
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
        readFrom(server, world);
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
        {QStringLiteral("PayEdit/every_text"),
         [](const QString& text) -> Maker {
             const std::string long_ = json::toStd(text);
             const Json row{{"pay_id", "1001"}, {"student", long_}, {"title", long_},
                            {"payment_type", long_}, {"money", "250000"}, {"currency", long_},
                            {"payment_method", long_}, {"year", "2026-2027"}, {"note", long_}};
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
        const std::unique_ptr<hometest::World> made = shownAdminWorld(state);
        if (!made)
            return;
        hometest::World& world = *made;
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
        reportAndClose(state, watch, page);
    }
}

// Opens a long text whole with its button and walks three parts on.
void readWhole(AppButton* open)
{
    open->click();
    bench::settle(100);
    auto* viewer = open->window()->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
    for (int part = 0; viewer && part < 3; ++part) {
        viewer->showNextPart();
        bench::settle(50);
    }
}

// A note of 1.5 million characters read and typed into where a person
// meets it: the payment details' viewer opened and walked three parts on
// (ReadWhole), or the edit form's note typed into in its first and second
// parts, each key checked against the stored text as the page's checks do (TypeInto).
void BM_LongNote(benchmark::State& state, bool type)
{
    const QString text = longText(kTextLength);
    const Json row{{"pay_id", "1001"}, {"student", "أحمد علي حسن"}, {"title", "خامس ابتدائي"},
                   {"payment_type", "tuition"}, {"money", "250000"}, {"currency", "د.ع"},
                   {"payment_method", "نقداً"}, {"year", "2026-2027"}, {"date", "2026-03-05 14:07:00"},
                   {"note", json::toStd(text)}};
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = shownAdminWorld(state);
        if (!made)
            return;
        hometest::World& world = *made;
        QWidget* page = type ? static_cast<QWidget*>(new PayEdit(row)) : new PayDetails(row);
        world.show(page);
        bench::settle(500);
        auto* open = page->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        auto* note = page->findChild<StoredTextEdit*>(QStringLiteral("payEditNote"));
        if (type ? !note : !open) {
            state.SkipWithError("no long note on the page");
            return;
        }
        state.ResumeTiming();

        TurnWatch watch;
        if (type) {
            note->setFocus();
            for (int key = 0; key < 20; ++key) {
                // Half in the first part, half in the second: from then on
                // the whole text is compared with the stored one.
                if (key == 10) {
                    note->showNextPart();
                    bench::settle(50);
                }
                QTest::keyClick(note, Qt::Key_A);
                note->holdsStoredText();
                bench::settle(5);
            }
        } else {
            readWhole(open);
        }
        bench::settle(300);
        reportAndClose(state, watch, page);
    }
}

void BM_LongContactMessage(benchmark::State& state)
{
    const Json row{{"id", "5"},         {"fullname", "سارة علي"}, {"username", "sara"},
                   {"image1", "null"}, {"Subject", "شكوى"},     {"message", json::toStd(longText(6000000))},
                   {"date", "2025-12-09 11:00:00"}};
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = shownAdminWorld(state);
        if (!made)
            return;
        hometest::World& world = *made;
        bench::settle(100);
        state.ResumeTiming();

        TurnWatch watch;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addWidget(new _MessageCard(row, page));
        column->addStretch(1);
        world.show(page);
        bench::settle(300);
        auto* open = page->findChild<AppButton*>(QStringLiteral("longTextOpen"));
        if (!open) {
            state.SkipWithError("no button to read the message whole");
            return;
        }
        readWhole(open);
        bench::settle(300);
        reportAndClose(state, watch, page);
    }
}

// How the layout of one paragraph grows with its length: the longest block
// while a plain text editor 600 pixels wide shows length characters and is
// laid out, as the edit forms show one part of a long text.
void BM_LayOutOneParagraph(benchmark::State& state)
{
    const QString text = longText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QWidget window;
        window.resize(640, 480);
        window.show();
        bench::settle(50);
        state.ResumeTiming();

        TurnWatch watch;
        auto* edit = new QPlainTextEdit(&window);
        edit->setGeometry(20, 20, 600, 400);
        edit->setPlainText(text);
        edit->show();
        bench::settle(300);
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["longest_block_ms"] = double(longest);
    }
}

// A page whose drop-downs list the server's titles and names, and the role
// that opens it: a registered screen (with the arguments its opener passes)
// or a page a list pushes through a builder of its own.
struct PickerPage {
    const char* name;
    const char* role;
    // Not registered: made here (a new template) or pushed by its opener.
    std::function<QWidget*(hometest::World&)> make;
};

const QList<PickerPage>& pickerPages()
{
    const auto registered = [](const char* name, const char* role) {
        return PickerPage{name, role, [name](hometest::World& world) -> QWidget* {
                              const QString screen = QString::fromLatin1(name);
                              QWidget* page =
                                  screens::make(screen, registeredscreens::argumentsFor(screen, world.server().data()));
                              return page ? world.show(page) : nullptr;
                          }};
    };
    const auto pushed = [](const char* name, const char* role, const char* shownAs = nullptr) {
        return PickerPage{shownAs ? shownAs : name, role, [name](hometest::World& world) {
                              return builderpages::open(QString::fromLatin1(name), world);
                          }};
    };
    static const QList<PickerPage> pages{
        registered("UnitAdd", "admin"),
        registered("UnitEdit", "admin"),
        {"CreateTemplateScreen/new", "admin",
         [](hometest::World& world) -> QWidget* { return world.show(new CreateTemplateScreen); }},
        pushed("CreateTemplateScreen", "admin", "CreateTemplateScreen/edit"),
        registered("ManageTemplatesScreen", "admin"),
        registered("RidedidiHomeScreen", "staff"),
        pushed("DynamicPlanFormScreen", "staff"),
        registered("AdsAdd", "admin"),
        registered("Pay_Add", "admin"),
        registered("PayManage", "admin"),
        pushed("PayEdit", "admin"),
        registered("DegreeAdd", "admin"),
        registered("ReportAdd", "admin"),
        registered("Add_TopStudent", "admin"),
        registered("StaffBranchPage", "admin"),
        registered("ReportScreen", "admin"),
        {"ReportScreen/teachers", "admin",
         [](hometest::World& world) -> QWidget* {
             auto* report = world.show(static_cast<ReportScreen*>(screens::make(QStringLiteral("ReportScreen"))));
             for (int waited = 0; report->isLoading() && waited < 200; ++waited)
                 bench::settle(50);
             report->setCurrentTab(2);
             return report;
         }},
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
        // The rows an opener hands over came from the same answers.
        lengthenPickedRows(world.server().data());
        ServerThread server(world.server().options(), LongTexts::FirstRows);
        readFrom(server, world);
        const std::unique_ptr<TurnWatch> loading = std::make_unique<TurnWatch>();
        QWidget* page = shown.make(world);
        if (!page) {
            state.SkipWithError("the page did not open");
            return;
        }
        settleUntilQuiet(server);
        longtitles::revealPickers(page, json::field(world.server().data().value("admin_students")[0], "class_id"));
        settleUntilQuiet(server);
        const qint64 loadBlock = loading->longest();
        const QList<QComboBox*> pickers = page->findChildren<QComboBox*>();
        qsizetype longestItem = 0;
        int longPickers = 0;
        for (const QComboBox* picker : pickers) {
            qsizetype longest = 0;
            for (int i = 0; i < picker->count(); ++i)
                longest = std::max(longest, picker->itemText(i).size());
            longestItem = std::max(longestItem, longest);
            if (longest >= kTextLength / 2)
                ++longPickers;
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
        state.counters["longest_load_ms"] = double(loadBlock);
        state.counters["lists_opened"] = opened;
        state.counters["longest_item"] = double(longestItem);
        state.counters["long_pickers"] = longPickers;
        state.PauseTiming();
        while (world.navigator->canPop()) {
            world.navigator->pop();
            world.navigator->finishTransition();
        }
        bench::settle(20);
        state.ResumeTiming();
        if (opened == 0) {
            state.SkipWithError("no drop-down list to open");
            return;
        }
    }
}


// A page whose one picker lists a whole grown answer, and the role that opens it.
struct LongPickerPage {
    const char* name;
    const char* role;
    std::function<QWidget*(hometest::World&)> make;
    // The answer sizes measured, in megabytes: those its list reaches
    // under the answer limit (the exam form's staff names run to 280,000
    // at 12).
    QList<int> megabytes;
};

const QList<LongPickerPage>& longPickerPages()
{
    static const QList<LongPickerPage> pages{
        {"ExamFormScreen", "admin", [](hometest::World&) -> QWidget* { return new ExamFormScreen; }, {12}},
        {"AdsStaff_Manage", "admin",
         [](hometest::World& world) -> QWidget* {
             const QString screen = QStringLiteral("AdsStaff_Manage");
             return screens::make(screen, registeredscreens::argumentsFor(screen, world.server().data()));
         },
         {12, 15}},
    };
    return pages;
}

void BM_OpenLongPicker(benchmark::State& state, const LongPickerPage& shown)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024 * 1024;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = adminWorld(state, QString::fromLatin1(shown.role));
        if (!made)
            return;
        hometest::World& world = *made;
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        ServerThread server(world.server().options(), bytes, SampleData::Growth::ManyRows);
        readFrom(server, world);
        // Over a first page, so that closing it is the navigator's pop.
        world.show(new QWidget);
        QWidget* page = shown.make(world);
        if (!page) {
            state.SkipWithError("the page did not open");
            return;
        }
        world.navigator->push(SlideRightRoute(page));
        world.navigator->finishTransition();
        settleUntilQuiet(server);
        // The answer is parsed and the picker's items made in a worker,
        // which a busy machine may still be at once the server is quiet.
        const auto longestShown = [page] {
            QComboBox* longest = nullptr;
            for (QComboBox* picker : page->findChildren<QComboBox*>()) {
                if (picker->isVisible() && (!longest || picker->count() > longest->count()))
                    longest = picker;
            }
            return longest;
        };
        QTest::qWaitFor([&] { return longestShown() && longestShown()->count() >= 1000; }, 120000);
        QComboBox* longest = longestShown();
        if (!longest || longest->count() < 1000) {
            state.SkipWithError("no long picker shown");
            return;
        }
        const int items = longest->count();
        state.ResumeTiming();

        TurnWatch opening;
        longest->showPopup();
        bench::settle(100);
        longest->hidePopup();
        bench::settle(50);
        const qint64 openBlock = opening.longest();
        TurnWatch closing;
        world.navigator->pop();
        world.navigator->finishTransition();
        bench::settle(300);
        const qint64 closeBlock = closing.longest();
        const qint64 longestBlock = std::max(openBlock, closeBlock);
        state.SetIterationTime(double(longestBlock) / 1000.0);
        state.counters["open_ms"] = double(openBlock);
        state.counters["close_ms"] = double(closeBlock);
        state.counters["items"] = items;
    }
}

// A page opened over answers of a given size, and the role that opens it.
// The table comes from the code: every screen the application registers
// (with the arguments its opener passes), the post reads above, every page
// a list or card pushes through a builder of its own, the shell's main
// pages, the router's pages and the pages of its app bar. The earlier
// cases keep their names.
struct SizedPage {
    std::string name;
    QString role;
    std::function<QWidget*(hometest::World&, ShellContext&)> open;
    // The application holds one of it (the shell's main pages): the second
    // open follows the first one's close, never opens over it.
    bool single = false;
};

// The hub's role table: the roles whose hub offers screen, the walks' role
// first (a teacher's form stays a teacher's).
QStringList hubRoles(const QString& screen, const QString& walked)
{
    QStringList roles;
    for (const QString& role : {walked, QStringLiteral("admin"), QStringLiteral("staff"), QStringLiteral("employee"),
                                QStringLiteral("owner")}) {
        providertest::signIn(role);
        if (admin_page::hubOffers(screen) && !roles.contains(role))
            roles << role;
    }
    providertest::signIn(QStringLiteral("guest"));
    return roles;
}

// The role a registered screen is opened in: one the hub offers it to (the
// walks' role where it is one of them), else the role its opener's page
// is opened in, as the walks open it (a list's details and forms, the
// student area and the social pages), else the administration's.
QString roleOf(const QString& screen)
{
    QString walked = QStringLiteral("admin");
    for (const auto& [name, role, shows] : registeredscreens::visited()) {
        Q_UNUSED(shows)
        if (name == screen)
            walked = role;
    }
    const QStringList offered = hubRoles(screen, walked);
    return offered.isEmpty() ? walked : offered.constFirst();
}

const std::vector<SizedPage>& sizedPages()
{
    static const std::vector<SizedPage> pages = [] {
        std::vector<SizedPage> all;
        QStringList named;
        const auto add = [&all, &named](const QString& name, const QString& role,
                                        std::function<QWidget*(hometest::World&, ShellContext&)> open) {
            named << name;
            all.push_back(SizedPage{name.toStdString(), role, std::move(open)});
        };
        const auto registered = [&add](const QString& screen, const QString& role) {
            add(screen, role, [screen](hometest::World& world, ShellContext&) -> QWidget* {
                QWidget* page = screens::make(screen, registeredscreens::argumentsFor(screen, world.server().data()));
                return page ? world.show(page) : nullptr;
            });
        };
        const auto pushed = [&add](const QString& name, const QString& role, const QString& shownAs) {
            add(shownAs, role, [name](hometest::World& world, ShellContext&) { return builderpages::open(name, world); });
        };
        const auto shell = [&add](const QString& name, const QString& role,
                                  std::function<QWidget*(ShellContext&)> make) {
            add(name, role, [make](hometest::World& world, ShellContext& context) -> QWidget* {
                QWidget* page = make(context);
                return page ? world.show(page) : nullptr;
            });
        };

        // The earlier cases first, under their names.
        for (const QString& screen : kScreens)
            registered(screen, QStringLiteral("admin"));
        for (const char* screen : {"ManageCalender", "DashboardStaff", "ManageTemplatesScreen"})
            registered(QString::fromLatin1(screen), QStringLiteral("admin"));
        registered(QStringLiteral("RidedidiHomeScreen"), QStringLiteral("staff"));
        for (const auto& [name, make] : postReads()) {
            add(name, QStringLiteral("admin"),
                [make](hometest::World& world, ShellContext&) -> QWidget* { return world.show(make()); });
        }
        pushed(QStringLiteral("DynamicPlanFormScreen"), QStringLiteral("staff"), QStringLiteral("DynamicPlanFormScreen"));
        pushed(QStringLiteral("PayEdit"), QStringLiteral("admin"), QStringLiteral("PayEdit"));
        // Registered screens and builders' pages the post reads open under their own names.
        named << QStringLiteral("ExamsScreen") << QStringLiteral("ExamDegreesScreen") << QStringLiteral("PayDetailsMultiple");

        // Every other registered screen.
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        for (const QString& screen : screens::names()) {
            if (!named.contains(screen))
                registered(screen, roleOf(screen));
        }
        // Every page a builder pushes, and the forms the lists push.
        for (const builderpages::BuilderPage& page : builderpages::pages() + builderpages::formPages()) {
            if (!named.contains(page.name))
                pushed(page.name, page.role, page.name);
        }
        // The shell's main pages (any visitor reaches them; a student's
        // show the most), its app bar's pages and the router's pages.
        for (int index = 0; index < ShellContext::mainPageCount(); ++index) {
            shell(QStringLiteral("Main%1").arg(index), QStringLiteral("student"),
                  [index](ShellContext& context) { return context.makeMainPage(index, nullptr); });
            all.back().single = true;
        }
        shell(QStringLiteral("Account"), QStringLiteral("student"),
              [](ShellContext& context) { return context.makeAccountPage(); });
        shell(QStringLiteral("Notifications"), QStringLiteral("student"),
              [](ShellContext& context) { return context.makeNotificationsPage(QStringLiteral("school")); });
        shell(QStringLiteral("Admin_Page"), QStringLiteral("admin"),
              [](ShellContext& context) { return context.makeAdminPage(); });
        const QList<RouteDefinition>& table = router::routes();
        for (const RouteDefinition& route : table) {
            if (route.page == RoutePage::Splash || route.page == RoutePage::Home)
                continue;
            // Every parameter of the path gets a value a tap hands over.
            RouteParams params;
            for (const QString& segment : route.path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
                if (segment.startsWith(QLatin1Char(':')))
                    params.insert(segment.mid(1),
                                  segment == QLatin1String(":type") ? QStringLiteral("All") : QStringLiteral("1"));
            }
            const MatchedPage matched{route.page, route.parentPath + QLatin1Char('/') + route.path, params};
            shell(QStringLiteral("Route/") + (route.name.isEmpty() ? route.path : route.name), QStringLiteral("student"),
                  [matched](ShellContext& context) { return buildRoutePage(context, matched); });
        }
        return all;
    }();
    return pages;
}

// The longest block while page opens over the answers prepare made, then
// while it opens again over the same answers, now cached (counter
// cached_ms); the time is the longer of the two.
void openOverPreparedAnswers(benchmark::State& state, const SizedPage& shown,
                             const std::function<void(SchoolServer&)>& prepare)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<hometest::World> made = adminWorld(state, shown.role);
        if (!made)
            return;
        hometest::World& world = *made;
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        Home_Provider provider;
        ShellContext context(provider, hooks, std::make_shared<ManualScheduler>(),
                             std::make_shared<FakeWindowManager>(), ShellBranding::fromSettings(appSettings()));
        ServerThread server(world.server().options(), prepare);
        readFrom(server, world);
        // Under a bare first page, so that closing the measured one frees it.
        if (shown.single)
            world.show(new QWidget);
        state.ResumeTiming();

        qint64 blocks[2] = {0, 0};
        int seen = 0;
        for (qint64& block : blocks) {
            TurnWatch watch;
            if (!shown.open(world, context)) {
                state.SkipWithError("the page did not open");
                return;
            }
            seen = settleUntilQuiet(server);
            bench::settle(300);
            block = watch.longest();
            while (world.navigator->canPop()) {
                world.navigator->pop();
                world.navigator->finishTransition();
            }
            bench::settle(50);
        }
        const qint64 longest = std::max(blocks[0], blocks[1]);
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["first_ms"] = double(blocks[0]);
        state.counters["cached_ms"] = double(blocks[1]);
        state.counters["requests"] = seen;
    }
}

// The longest block while page opens over every answer grown to range(0)
// megabytes as growth says (many ordinary rows or a few huge texts),
// then while it opens again over the same answers, now cached.
void BM_OpenOverSizedAnswers(benchmark::State& state, const SizedPage& shown, SampleData::Growth growth)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024 * 1024;
    openOverPreparedAnswers(state, shown, [bytes, growth](SchoolServer& server) { server.setLargeAnswers(bytes, growth); });
}

// About bytes of rows made by row(index), in one JSON list.
Json rowsOfSize(qsizetype bytes, const std::function<Json(int)>& row)
{
    Json rows = Json::array();
    const qsizetype each = std::max<qsizetype>(1, qsizetype(row(0).dump().size()) + 1);
    for (qsizetype index = 0; index < bytes / each; ++index)
        rows.push_back(row(int(index)));
    return rows;
}

// The top students' answer grown to range(0) megabytes as a single year of
// students: the pages that show it open over one group of tens of thousands.
void BM_OpenOverOneLargeYear(benchmark::State& state, const SizedPage& shown)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024 * 1024;
    openOverPreparedAnswers(state, shown, [bytes](SchoolServer& server) {
        Json students = rowsOfSize(bytes, [](int index) {
            return Json{{"top_id", std::to_string(index + 1)}, {"student", "طالب متميز " + std::to_string(index)},
                        {"class", "الخامس الابتدائي"}, {"score", "98"}, {"image1", "null"}};
        });
        server.data().value("top_students") = Json::array({{{"year", "2025-2026"}, {"students", std::move(students)}}});
    });
}

// The longest block from the tap on the middle photo of an event's album
// grown to range(0) megabytes until the gallery has opened at it; the album
// is read and laid out off the clock (counter photos: the album's photos).
// A student's world showing the photos of its first event, the server's
// album of that event made by makeAlbum(server, the event's id).
struct OpenAlbum {
    std::unique_ptr<hometest::World> world;
    std::unique_ptr<ServerThread> server;
    // Null (and the benchmark marked) when the world did not start or the
    // album was not read.
    Events_Photos* page = nullptr;
};

OpenAlbum openAlbum(benchmark::State& state, const std::function<void(SchoolServer&, const QString&)>& makeAlbum)
{
    OpenAlbum open;
    open.world = adminWorld(state, QStringLiteral("student"));
    if (!open.world)
        return open;
    const QString id = json::field(open.world->server().data().value("events")[0], "id");
    open.server = std::make_unique<ServerThread>(open.world->server().options(),
                                                 [makeAlbum, id](SchoolServer& school) { makeAlbum(school, id); });
    readFrom(*open.server, *open.world);
    auto* page = open.world->show(new Events_Photos(id));
    if (!QTest::qWaitFor([page] { return !page->isLoading(); }, 120000) || page->photos().isEmpty()) {
        state.SkipWithError("the album was not read");
        return open;
    }
    settleUntilQuiet(*open.server);
    open.page = page;
    return open;
}

void BM_TapPhotoInLargeAlbum(benchmark::State& state)
{
    const qsizetype bytes = qsizetype(state.range(0)) * 1024 * 1024;
    for (auto _ : state) {
        state.PauseTiming();
        const OpenAlbum album = openAlbum(state, [bytes](SchoolServer& school, const QString& id) {
            school.data().value("event_photos")[json::toStd(id)] = rowsOfSize(bytes, [](int index) {
                return Json{{"id", std::to_string(index + 1)}, {"image1", "event-" + std::to_string(index) + ".jpg"}};
            });
        });
        if (!album.page)
            return;
        hometest::World& world = *album.world;
        Events_Photos* photos = album.page;
        state.ResumeTiming();

        TurnWatch watch;
        photos->openPhoto(int(photos->photos().size() / 2));
        world.navigator->finishTransition();
        bench::settle(300);
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["photos"] = double(photos->photos().size());
        state.PauseTiming();
        while (world.navigator->canPop()) {
            world.navigator->pop();
            world.navigator->finishTransition();
        }
        bench::settle(50);
        state.ResumeTiming();
    }
}

// A photo of side by three quarters of it, as a camera's JPEG of it would
// be: smooth light with fine grain, so it neither compresses to nothing nor
// decodes faster than a photo does.
QByteArray cameraJpeg(int side)
{
    QImage image(side, side * 3 / 4, QImage::Format_RGB32);
    quint32 grain = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = int(grain >> 28) - 8;
            line[x] = qRgb(std::clamp(x * 255 / image.width() + noise, 0, 255),
                           std::clamp(y * 255 / image.height() + noise, 0, 255), std::clamp(128 + noise, 0, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// The resident memory of the process, in megabytes.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Counts the pages a gallery makes: each is a child added to its stack.
class PagesMade : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            ++count;
        return false;
    }
};

// The longest block of the window's thread while the viewer's slider is
// dragged from the first photo of an event's album of range(0) photos to
// its last, in 120 moves of the mouse (a quick drag), and let go, until the
// photo it was let go on is shown; every photo its own address of a camera
// JPEG range(1) pixels wide. Counters: made (the pages the drag made), alive
// (those alive at the end), rss_growth_mb (resident memory after the drag
// against before it), drag_ms (the drag and the showing, wall).
void BM_DragSliderAcrossLargeAlbum(benchmark::State& state)
{
    const int photos = int(state.range(0));
    const QByteArray jpeg = cameraJpeg(int(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        const OpenAlbum album = openAlbum(state, [photos, jpeg](SchoolServer& school, const QString& id) {
            Json rows = Json::array();
            for (int index = 0; index < photos; ++index) {
                const std::string name = "album-" + std::to_string(index) + ".jpg";
                rows.push_back(Json{{"id", std::to_string(index + 1)}, {"image1", name}});
                school.data().putFile(QStringLiteral("uploads/Events/%1/%2").arg(id, QString::fromStdString(name)), jpeg);
            }
            school.data().value("event_photos")[json::toStd(id)] = std::move(rows);
        });
        if (!album.page)
            return;
        hometest::World& world = *album.world;
        album.page->openPhoto(0);
        world.navigator->finishTransition();
        auto* viewer = qobject_cast<GalleryPhotosWidget*>(world.navigator->topPage());
        if (!viewer || !bench::waitFor([viewer] { return viewer->currentView() && viewer->currentView()->hasPhoto(); })) {
            state.SkipWithError("the viewer did not show the first photo");
            return;
        }
        settleUntilQuiet(*album.server);
        PagesMade pages;
        viewer->findChild<QWidget*>(QStringLiteral("galleryPages"))->installEventFilter(&pages);
        const double residentBefore = residentMegabytes();
        QSlider* slider = viewer->slider();
        state.ResumeTiming();

        QElapsedTimer wall;
        wall.start();
        TurnWatch watch;
        sliderdrag::drag(slider, slider->maximum(), 120, [](int) { bench::settle(8); });
        const bool shown = bench::waitFor([viewer] {
            return viewer->currentIndex() == viewer->count() - 1 && viewer->currentView()
                && viewer->currentView()->hasPhoto();
        }, 120000);
        bench::settle(300);
        const qint64 longest = watch.longest();
        state.SetIterationTime(double(longest) / 1000.0);
        state.counters["drag_ms"] = double(wall.elapsed());
        state.counters["made"] = pages.count;
        state.counters["alive"] = double(viewer->findChildren<ZoomablePhotoView*>().size());
        state.counters["rss_growth_mb"] = residentMegabytes() - residentBefore;
        state.PauseTiming();
        if (!shown)
            state.SkipWithError("the last photo was not shown");
        while (world.navigator->canPop()) {
            world.navigator->pop();
            world.navigator->finishTransition();
        }
        bench::settle(50);
        state.ResumeTiming();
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
    registerOnce("BM_LongNote/ReadWhole", bench_large_answers::BM_LongNote, false);
    registerOnce("BM_LongNote/TypeInto", bench_large_answers::BM_LongNote, true);
    benchmark::RegisterBenchmark("BM_LongContactMessage/ReadWhole", bench_large_answers::BM_LongContactMessage)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const qsizetype length : {2500, 5000, 10000, 20000, 40000, 80000}) {
        benchmark::RegisterBenchmark("BM_LayOutOneParagraph", bench_large_answers::BM_LayOutOneParagraph)
            ->Arg(length)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const bench_large_answers::PickerPage& page : bench_large_answers::pickerPages()) {
        registerOnce(std::string("BM_OpenPickersOverLargeAnswers/") + page.name,
                     bench_large_answers::BM_OpenPickersOverLargeAnswers, page);
    }
    for (const bench_large_answers::LongPickerPage& page : bench_large_answers::longPickerPages()) {
        const std::string name = std::string("BM_OpenLongPicker/") + page.name;
        for (const int megabytes : page.megabytes) {
            benchmark::RegisterBenchmark(name.c_str(), bench_large_answers::BM_OpenLongPicker, page)
                ->Arg(megabytes)
                ->ArgName("MB")
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const bench_large_answers::SizedPage& page : bench_large_answers::sizedPages()) {
        for (const int megabytes : {1, 4, 12}) {
            for (const auto growth : {SampleData::Growth::ManyRows, SampleData::Growth::HugeTexts}) {
                const std::string name = "BM_OpenOverSizedAnswers/" + page.name
                    + (growth == SampleData::Growth::ManyRows ? "/rows" : "/texts");
                benchmark::RegisterBenchmark(name.c_str(), bench_large_answers::BM_OpenOverSizedAnswers, page, growth)
                    ->Arg(megabytes)
                    ->ArgName("MB")
                    ->UseManualTime()
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    for (const bench_large_answers::SizedPage& page : bench_large_answers::sizedPages()) {
        // The admin's top students list and the students' top page.
        if (page.name != "Top_Student" && page.name != "Main6")
            continue;
        for (const int megabytes : {1, 4, 12}) {
            const std::string name = "BM_OpenOverSizedAnswers/" + page.name + "/oneyear";
            benchmark::RegisterBenchmark(name.c_str(), bench_large_answers::BM_OpenOverOneLargeYear, page)
                ->Arg(megabytes)
                ->ArgName("MB")
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const int megabytes : {1, 4, 12}) {
        benchmark::RegisterBenchmark("BM_TapPhotoInLargeAlbum/Events_Photos", bench_large_answers::BM_TapPhotoInLargeAlbum)
            ->Arg(megabytes)
            ->ArgName("MB")
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const int side : {1024, 4000}) {
        benchmark::RegisterBenchmark("BM_DragSliderAcrossLargeAlbum/Events_Photos",
                                     bench_large_answers::BM_DragSliderAcrossLargeAlbum)
            ->Args({20000, side})
            ->ArgNames({"photos", "side"})
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
