// Every screen of the shell opened twice in a row against the school server,
// the second time over the rows its provider kept from the first, in Arabic
// and in English, at 1280×720, 1366×768, 900×600 and 500×700: no crash, no
// layout that keeps asking for itself (a bounded count of layout requests, no
// widget resized over and over within one turn of the event loop) and no
// warning of Qt about a recursive repaint or layout. The screens are the
// registered ones, the shell's own pages, and the pages and sheets builders
// push (opened through their openers, BuilderPages.h, and the account
// menu's contact form and settings); every page the sources push is one of
// them (PushedPages.h finds them in the sources). One school server serves
// every row; each row starts from the world renewed (providers, caches,
// session in the row's role, window), as a world of its own would.

#include "../home/HomeTestSupport.h"
#include "BuilderPages.h"
#include "FakeWindowManager.h"
#include "PushedPages.h"
#include "RegisteredScreens.h"

#include "Forms/ContactUs.h"
#include "Providers/Home_Provider.h"
#include "SampleData.h"
#include "Services/Scheduler.h"
#include "TestMain.h"
#include "UI/AnimationTiming.h"
#include "UI/ScreenRegistry.h"
#include "Forms/Setting.h"
#include "UI/ShellBranding.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CustomWindowTitleBar.h"
#include "main.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QtTest>

#include <utility>

namespace everyscreen {

const QList<QSize> kSizes{{1280, 720}, {1366, 768}, {900, 600}, {500, 700}};
// Layout requests one opening may take, through its load and the four sizes;
// a layout that asks for itself again goes far past it within the wait.
constexpr int kMaxLayoutRequests = 4000;
// Resizes of one widget within one turn of the event loop: a scroll area and
// a layout that resize each other without end reach it at once.
constexpr int kMaxResizesPerTurn = 200;
// How long each size is held at most, and the quiet (no layout request and
// no resize) that ends the hold early: a layout that keeps asking for itself
// is never quiet, so it is watched the whole time.
constexpr int kSizeHoldMs = 30;
constexpr int kLayoutQuietMs = 8;

// What Qt said about recursive repaints and layouts.
QMutex g_warningsLock;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

bool isLayoutWarning(const QString& message)
{
    static const QStringList marks{QStringLiteral("ecursive repaint"), QStringLiteral("ecursive layout"),
                                   QStringLiteral("QWidget::repaint"),  QStringLiteral("QLayout"),
                                   QStringLiteral("QBoxLayout"),        QStringLiteral("QGridLayout"),
                                   QStringLiteral("QWidget::setLayout"), QStringLiteral("QStackedLayout")};
    for (const QString& mark : marks) {
        if (message.contains(mark))
            return true;
    }
    return false;
}

void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isLayoutWarning(message)) {
        QMutexLocker lock(&g_warningsLock);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

QStringList takeWarnings()
{
    QMutexLocker lock(&g_warningsLock);
    return std::exchange(g_warnings, {});
}

// Watches every event of the application: layout requests, and resizes of
// one widget piling up within one turn of the event loop. A widget past the
// bound gets no further resize events, so the loop ends and is reported
// rather than overflowing the stack.
class LayoutWatch : public QObject {
public:
    LayoutWatch()
    {
        m_sinceLayout.start();
        qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_resizes.clear(); });
    }
    ~LayoutWatch() override { qApp->removeEventFilter(this); }

    int layoutRequests() const { return m_layoutRequests; }
    const QStringList& loops() const { return m_loops; }
    // Time since the last layout request or resize.
    qint64 quietMs() const { return m_sinceLayout.elapsed(); }
    void reset()
    {
        m_layoutRequests = 0;
        m_loops.clear();
        m_resizes.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            ++m_layoutRequests;
            m_sinceLayout.start();
        } else if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            m_sinceLayout.start();
            int& count = m_resizes[watched];
            if (++count > kMaxResizesPerTurn) {
                const QString name = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('#')
                    + watched->objectName();
                if (!m_loops.contains(name))
                    m_loops.append(name);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_layoutRequests = 0;
    QElapsedTimer m_sinceLayout;
    QStringList m_loops;
    QHash<QObject*, int> m_resizes;
};

// The role a screen is opened by: its users' (the student area and the
// social screens: a student; the teacher's screens: staff; the rest: the
// administration).
QString roleFor(const QString& screen)
{
    static const QStringList student{
        QStringLiteral("AdsShow"),       QStringLiteral("AdsHomework"),    QStringLiteral("Degrees"),
        QStringLiteral("Report"),        QStringLiteral("Unit"),           QStringLiteral("Complaints"),
        QStringLiteral("Comments"),      QStringLiteral("Comments_reply"), QStringLiteral("Posts_Details"),
        QStringLiteral("ProfileUser"),   QStringLiteral("Hashtag"),        QStringLiteral("LikesShowUsers"),
        QStringLiteral("VideosRunPlayer"), QStringLiteral("Help"),         QStringLiteral("Policies"),
        QStringLiteral("About_App")};
    static const QStringList staff{QStringLiteral("AttendanceManage"), QStringLiteral("AttendanceScreen"),
                                   QStringLiteral("RidedidiHomeScreen"), QStringLiteral("SelectPlanToPrintScreen"),
                                   QStringLiteral("DynamicPlanFormScreen"), QStringLiteral("PrintReportScreen"),
                                   QStringLiteral("PrintWeeklyBuzzScreen")};
    if (student.contains(screen))
        return QStringLiteral("student");
    if (staff.contains(screen))
        return QStringLiteral("staff");
    return QStringLiteral("admin");
}

// Registered screens opened otherwise than by name, and how.
const QHash<QString, QString>& leftOut()
{
    static const QHash<QString, QString> left{
        {QStringLiteral("DynamicPlanFormScreen"),
         QStringLiteral("needs a plan made for the signed-in teacher: opened from RidedidiHomeScreen's list "
                        "among the builders' pages")},
    };
    return left;
}

// Pages the sources push that this walk does not lay out, and why; every
// other pushed page must be a registered screen, a builder's page or a
// shell page.
const QHash<QString, QString>& pushedNotWalked()
{
    static const QHash<QString, QString> left{
        {QStringLiteral("GradeEditForm"), QStringLiteral("the registered DegreeEdit and ReportEdit, made by one builder")},
        {QStringLiteral("PDFviewerPro"), QStringLiteral("a PDF document's viewer (the viewer tests)")},
        {QStringLiteral("ShowPDF"), QStringLiteral("a PDF document's viewer (the viewer tests)")},
        {QStringLiteral("GalleryWidget"), QStringLiteral("a full-window photo viewer over one picture")},
        {QStringLiteral("GalleryPhotosWidget"), QStringLiteral("a full-window photo viewer over one picture")},
        {QStringLiteral("Login"), QStringLiteral("the sign-in page (tst_signin)")},
        {QStringLiteral("QRScannerScreen"), QStringLiteral("reads the camera, which no test machine has")},
        {QStringLiteral("test"), QStringLiteral("the settings' sign-in page (tst_signin)")},
    };
    return left;
}

// The shell's pages by the names their routes are pushed under.
const QStringList& shellRouteNames()
{
    static const QStringList names{QStringLiteral("Account"), QStringLiteral("Admin_Page"),
                                   QStringLiteral("Notifications"), QStringLiteral("News"), QStringLiteral("Event"),
                                   QStringLiteral("TikTok")};
    return names;
}

// The builders' pages: those the text walks read, then the forms.
QList<builderpages::BuilderPage> builderPages()
{
    return builderpages::pages() + builderpages::formPages();
}

// The registered names, as the shell registers them.
QStringList registeredNames()
{
    ShellHooks hooks;
    velmora::registerShellScreens(hooks);
    QStringList names = screens::names();
    for (auto it = leftOut().cbegin(); it != leftOut().cend(); ++it)
        names.removeAll(it.key());
    return names;
}

} // namespace everyscreen

class TestEveryScreen : public QObject {
    Q_OBJECT

    // One server for every row; each row starts from the world renewed,
    // signed in in its role.
    std::unique_ptr<hometest::World> m_world;
    Home_Provider m_homeProvider;
    std::unique_ptr<ShellContext> m_shell;
    ShellHooks m_hooks;
    std::unique_ptr<everyscreen::LayoutWatch> m_watch;

    bool start(const QString& role)
    {
        if (m_world && m_world->ready) {
            m_world->renew(role);
        } else {
            m_world.reset();
            services().setSecureStore(std::make_shared<MemorySecureStore>());
            m_world = std::make_unique<hometest::World>(role);
            if (!m_world->ready)
                return false;
        }
        m_hooks = {};
        velmora::registerShellScreens(m_hooks);
        m_shell = std::make_unique<ShellContext>(m_homeProvider, m_hooks, std::make_shared<ManualScheduler>(),
                                                 std::make_shared<FakeWindowManager>(),
                                                 ShellBranding::fromSettings(appSettings()));
        return true;
    }

    void resizeTo(QSize size)
    {
        m_world->window->resize(size);
        m_world->navigator->setGeometry(QRect(QPoint(0, 0), size));
    }

    // Lets the screen load: until the server has been quiet for a moment.
    void settle(int quietMs = 120, int atMostMs = 3000)
    {
        hometest::waitUntilQuiet(m_world->server(), quietMs, atMostMs, nullptr, 5);
    }

    // Lays the top page out at each size in turn, each held until its layout
    // is quiet. The first size is the one the page loaded at: it was laid
    // out while it loaded.
    void throughTheSizes()
    {
        for (const QSize& size : everyscreen::kSizes) {
            if (m_world->window->size() == size)
                continue;
            resizeTo(size);
            QElapsedTimer held;
            held.start();
            do
                QTest::qWait(2);
            while (held.elapsed() < everyscreen::kSizeHoldMs && m_watch->quietMs() < everyscreen::kLayoutQuietMs);
        }
    }

    // What went wrong since the watch was reset, empty when nothing did.
    QStringList problems()
    {
        QStringList found;
        if (m_watch->layoutRequests() > everyscreen::kMaxLayoutRequests)
            found << QStringLiteral("%1 layout requests").arg(m_watch->layoutRequests());
        if (!m_watch->loops().isEmpty())
            found << QStringLiteral("resized without end: ") + m_watch->loops().join(QStringLiteral(", "));
        if (const QStringList warnings = everyscreen::takeWarnings(); !warnings.isEmpty())
            found << QStringLiteral("Qt warned: ") + warnings.join(QStringLiteral(" | "));
        m_watch->reset();
        return found;
    }

    // Opens the page make gives, then again over it while the first holds
    // its provider's rows, each laid out at every size, and leaves both;
    // what went wrong, empty when nothing did. make pushes the page itself
    // when pushes is set (an opener's builder), else it is pushed here.
    QString openTwice(const std::function<QWidget*()>& make, const QString& what, bool pushes = false)
    {
        m_watch->reset();
        everyscreen::takeWarnings();
        QStringList found;
        for (int opening = 1; opening <= 2; ++opening) {
            resizeTo(everyscreen::kSizes.first());
            QPointer<QWidget> page = make();
            if (!page)
                return what + QStringLiteral(": no page was made");
            if (!pushes)
                m_world->navigator->push(SlideRightRoute(page.data()));
            m_world->navigator->finishTransition();
            m_world->window->show();
            settle();
            throughTheSizes();
            for (const QString& problem : problems())
                found << QStringLiteral("opening %1: %2").arg(opening).arg(problem);
        }
        // Leaving: back to the first page of the stack.
        while (m_world->navigator->canPop()) {
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
        QTest::qWait(1);
        return found.isEmpty() ? QString() : what + QStringLiteral(": ") + found.join(QStringLiteral("; "));
    }

    // Twice in Arabic, then twice in English, in one run of the providers.
    void openTwiceInEachLanguage(const std::function<QWidget*()>& make, const QString& name, bool pushes = false)
    {
        // The first page of the stack, under the screen as the shell's page is.
        auto* below = new QWidget;
        m_world->show(below);
        // Pages pushed over the first one leave the window's title bar in
        // view, as in the application.
        m_world->navigator->setTopInset(CustomWindowTitleBar::kHeight);
        // The screens' own animations run (an entrance moves a form while the
        // sizes change); the navigator's slides are ended at once.
        animation::setDurationScale(1.0);
        QStringList problems;
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            m_world->setLanguage(language);
            const QString problem = openTwice(make, name + QLatin1Char(' ') + language, pushes);
            if (!problem.isEmpty())
                problems << problem;
        }
        animation::setDurationScale(0.0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        everyscreen::g_previous = qInstallMessageHandler(&everyscreen::recordWarnings);
        m_watch = std::make_unique<everyscreen::LayoutWatch>();
    }

    void cleanupTestCase()
    {
        m_shell.reset();
        m_world.reset();
        services().setSecureStore(nullptr);
        m_watch.reset();
        qInstallMessageHandler(everyscreen::g_previous);
    }

    void cleanup()
    {
        hometest::closeStrayWindows(m_world ? m_world->window.get() : nullptr);
        m_shell.reset();
    }

    void registeredScreens_data()
    {
        QTest::addColumn<QString>("screen");
        for (const QString& name : everyscreen::registeredNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void registeredScreens()
    {
        QFETCH(QString, screen);
        QVERIFY2(start(everyscreen::roleFor(screen)), qPrintable(m_world->error));
        const QVariantMap arguments = registeredscreens::argumentsFor(screen, m_world->server().data());
        openTwiceInEachLanguage([screen, arguments] { return screens::make(screen, arguments); }, screen);
    }

    // The pages and sheets the lists and cards push through builders of
    // their own, each opened through its opener.
    void builderPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("role");
        for (const builderpages::BuilderPage& page : everyscreen::builderPages())
            QTest::newRow(qPrintable(page.name)) << page.name << page.role;
    }

    void builderPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, role);
        QVERIFY2(start(role), qPrintable(m_world->error));
        openTwiceInEachLanguage([this, page] { return builderpages::open(page, *m_world); }, page, true);
    }

    // Every page the sources push is walked: a registered screen, a page of
    // a builder, a shell page, or left out above with its reason.
    void everyPushedPageIsWalked()
    {
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        QStringList builders;
        for (const builderpages::BuilderPage& page : everyscreen::builderPages())
            builders << page.name;
        const QMap<QString, QString> pushed = pushedpages::pushedPages();
        // The scan finds the pushes of the forms and pages above.
        QVERIFY2(pushed.contains(QStringLiteral("ExamFormScreen")) && pushed.contains(QStringLiteral("PayEdit"))
                     && pushed.contains(QStringLiteral("EditClass")),
                 qPrintable(QStringList(pushed.keys()).join(QLatin1Char(','))));
        QStringList missing;
        for (auto it = pushed.cbegin(); it != pushed.cend(); ++it) {
            if (!screens::has(it.key()) && !builders.contains(it.key())
                && !everyscreen::shellRouteNames().contains(it.key())
                && !everyscreen::pushedNotWalked().contains(it.key()))
                missing << it.key() + QStringLiteral(" (pushed in ") + it.value() + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("pushed but never walked: ") + missing.join(QStringLiteral(", "))));
    }

    // The shell's own pages and what its builders push.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        for (const QString& role : {QStringLiteral("student"), QStringLiteral("admin")}) {
            for (int i = 0; i < 7; ++i)
                QTest::addRow("%s main%d", qPrintable(role), i) << role << QStringLiteral("main%1").arg(i);
            QTest::addRow("%s account", qPrintable(role)) << role << QStringLiteral("account");
            QTest::addRow("%s contact form", qPrintable(role)) << role << QStringLiteral("contact");
            QTest::addRow("%s settings", qPrintable(role)) << role << QStringLiteral("settings");
        }
        QTest::newRow("admin hub") << QStringLiteral("admin") << QStringLiteral("admin");
        QTest::newRow("school notifications") << QStringLiteral("student") << QStringLiteral("notifications");
        const QList<std::pair<const char*, RoutePage>> routes{
            {"news", RoutePage::News},     {"event", RoutePage::Event},       {"activities", RoutePage::Activities},
            {"ads", RoutePage::Ads},       {"homework", RoutePage::Homework}, {"degrees", RoutePage::Degrees},
            {"report", RoutePage::Report}, {"unit", RoutePage::Unit},         {"schedule", RoutePage::Schedule}};
        for (const auto& [name, route] : routes)
            QTest::addRow("route %s", name) << QStringLiteral("student") << QStringLiteral("route:%1").arg(int(route));
    }

    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QVERIFY2(start(role), qPrintable(m_world->error));
        std::function<QWidget*()> make;
        if (page.startsWith(QLatin1String("main")))
            make = [this, index = page.mid(4).toInt()] { return m_hooks.mainPage(index, nullptr); };
        else if (page == QLatin1String("account"))
            make = [this] { return m_hooks.accountPage(); };
        else if (page == QLatin1String("admin"))
            make = [this] { return m_hooks.adminPage(); };
        else if (page == QLatin1String("notifications"))
            make = [this] { return m_hooks.notificationsPage(QStringLiteral("school")); };
        else if (page == QLatin1String("contact"))
            make = [] { return new ContactUs; };
        else if (page == QLatin1String("settings"))
            make = [] { return new Setting; };
        else if (page.startsWith(QLatin1String("route:")))
            make = [this, route = RoutePage(page.mid(6).toInt())] {
                return m_hooks.routePage(route, {{QStringLiteral("type"), QStringLiteral("All")}});
            };
        QVERIFY(make);
        openTwiceInEachLanguage(make, page);
    }
};

VELMORA_TEST_MAIN(TestEveryScreen)
#include "tst_everyscreen.moc"
