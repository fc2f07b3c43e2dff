// One walk over every registered screen and every page a builder pushes,
// each opened once against the school server and checked in turn, from the
// checks that only read to the ones that press: the contrast of its texts
// in the light theme (ContrastCheck.h; the dark theme is
// tst_screencontrast's), its icons and colours through a switch of the
// theme (ThemeIconsCheck.h), the wheel over each of its values and its keys
// from any focus (WheelCheck.h), then a double click on every item of its
// menus and on its print buttons (MenuCheck.h), which opens the page afresh
// for each press after the first. The pages
// only one check needs (the administration's screens as a teacher, who owns
// the sample's exams, the shell's pages and the grade report built; the
// course sheet, the attendance reports' teachers tab and the students'
// sort panel) get that check alone. Last, every source file that makes a
// value widget or a menu must have had one of its widgets wheeled or its
// menus chosen from.

#include "BuilderPages.h"
#include "ContrastCheck.h"
#include "MenuCheck.h"
#include "ThemeIconsCheck.h"
#include "WalkFixture.h"
#include "WheelCheck.h"

#include "Admin/Attendance/CourseFormSheet.h"
#include "Admin/Attendance/CourseManage.h"
#include "Admin/Attendance/DateRangePicker.h"
#include "Services/Platform/PrintService.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"

#include <QPointer>
#include <QtTest>

namespace pagewalk {

// The checks a row runs, in the order they run.
constexpr const char* kContrast = "contrast";
constexpr const char* kIcons = "icons";
constexpr const char* kWheel = "wheel";
constexpr const char* kMenus = "menus";

} // namespace pagewalk

class TestPageWalk : public walk::WalkFixture {
    Q_OBJECT

    ThemeIconsCheck m_icons{*this};
    WheelCheck m_wheel{*this};
    MenuCheck m_menus{*this};

    // The window as the wheel and the menus check a page: as the world
    // starts it.
    void toCheckingSize(const QWidget* page)
    {
        const QSize size = walk::Setting{}.size;
        if (m_world->window->size() == size)
            return;
        m_world->window->resize(size);
        m_world->navigator->setGeometry(m_world->window->rect());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        waitSettled(page);
    }

private slots:
    void initTestCase() { setPrintService(m_menus.printer()); }
    void cleanupTestCase()
    {
        setPrintService(nullptr);
        endRun();
    }

    void pages_data()
    {
        using namespace pagewalk;
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("checks");
        const QString staff = QStringLiteral("staff");
        const QString ar = QStringLiteral("ar");
        const QString screen = QStringLiteral("screen");
        // The contrast and the icons are checked on the listed screens; the
        // wheel and the menus on every registered one.
        QStringList listed;
        for (const walk::Page& page : walk::registeredPages())
            listed << page.name;
        for (const walk::Page& page : walk::registeredPages(true)) {
            QStringList checks{kWheel, kMenus};
            if (listed.contains(page.name))
                checks = QStringList{kContrast, kIcons} + checks;
            QTest::newRow(qPrintable(page.name)) << page.role << screen << page.name << ar << checks;
        }
        // A builder's page named as a registered screen is told apart by
        // its opener.
        const QList<walk::Page> registered = walk::registeredPages(true);
        for (const walk::Page& page : walk::builderPages(true)) {
            const bool named = std::any_of(registered.cbegin(), registered.cend(),
                                           [&page](const walk::Page& screen) { return screen.name == page.name; });
            const QString row = named ? page.name + QStringLiteral(", as its list opens it") : page.name;
            QTest::newRow(qPrintable(row)) << page.role << QStringLiteral("builder") << page.name << ar
                                           << QStringList{kContrast, kIcons, kWheel, kMenus};
        }
        // The rows of one check after the others, so that the shards, dealt
        // the rows in turn, get a like share of each kind.
        for (const walk::Page& page : registered) {
            if (page.role == QLatin1String("admin"))
                QTest::newRow(qPrintable(page.name + QStringLiteral(", teacher")))
                    << staff << screen << page.name << ar << QStringList{kMenus};
        }
        // The shell's pages: the main pages and the account page.
        for (int main = 0; main < walk::mainPages(); ++main) {
            const QString key = QStringLiteral("main") + QString::number(main);
            QTest::newRow(qPrintable(key)) << QStringLiteral("student") << QStringLiteral("shell") << key << ar
                                           << QStringList{kMenus};
        }
        QTest::newRow("account") << QStringLiteral("student") << QStringLiteral("shell") << QStringLiteral("account")
                                 << ar << QStringList{kMenus};
        QTest::newRow("examDegreeReport, its report") << QStringLiteral("admin") << QStringLiteral("report")
                                                      << QStringLiteral("examDegreeReport") << ar
                                                      << QStringList{kMenus};
        // In English the preview's back arrow opens where the print button was.
        QTest::newRow("PrintReportScreen, English") << walk::roleOf(QStringLiteral("PrintReportScreen")) << screen
                                                    << QStringLiteral("PrintReportScreen") << QStringLiteral("en")
                                                    << QStringList{kMenus};
    }

    void pages()
    {
        QFETCH(QString, role);
        QFETCH(QString, source);
        QFETCH(QString, page);
        QFETCH(QString, language);
        QFETCH(QStringList, checks);
        QPointer<QWidget> opened;
        QStringList faults;
        if (checks.contains(QLatin1String(pagewalk::kIcons))) {
            // Built in the light theme, in a tall window, for the contrast
            // and the icons; the wheel and the menus check it at the world's
            // own size.
            REQUIRE_STARTED(start(ThemeIconsCheck::setting(role)), "the local school server");
            if (source == QLatin1String("screen")) {
                opened = makeScreen(page);
                QVERIFY2(opened, qPrintable(page + QStringLiteral(" was not made")));
                showAndSettle(opened);
            } else {
                opened = builderpages::open(page, *m_world);
                QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
                waitSettled(opened);
            }
            if (checks.contains(QLatin1String(pagewalk::kContrast))) {
                // A sheet is read without the page dimmed behind it.
                const bool sheet = source == QLatin1String("builder") && opened != m_world->navigator->topPage();
                const QStringList low = screencontrast::measure(opened, sheet);
                // A page that falls short leaves its picture in <build>/artifacts.
                if (!low.isEmpty())
                    hometest::save(m_world->window.get(), QStringLiteral("contrast-%1-light.png").arg(page));
                faults += low;
            }
            faults += m_icons.throughASwitch(opened, page);
            toCheckingSize(opened);
        } else {
            opened = m_menus.open(role, source, page, language);
            QVERIFY2(m_world && m_world->ready, "the local school server did not start");
            QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
        }
        if (checks.contains(QLatin1String(pagewalk::kWheel))) {
            if (opened)
                faults += m_wheel.wheelAll(opened, page);
            else
                faults << page + QStringLiteral(": it went before its values were wheeled");
        }
        if (checks.contains(QLatin1String(pagewalk::kMenus))) {
            // A page the checks before put away is opened afresh.
            if (!opened)
                opened = m_menus.open(role, source, page, language);
            QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open again")));
            QApplication::setActiveWindow(opened->window());
            faults += m_menus.pressAll(opened, role, source, page, language);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
    }

    // The course sheet, as the courses list's edit opens it: its values
    // wheeled.
    void courseSheet()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        auto* list = static_cast<CourseManage*>(screens::make(QStringLiteral("CourseManage")));
        QVERIFY(list);
        showAndSettle(list);
        QVERIFY2(!list->courses().isEmpty(), "the courses list is empty");
        CourseFormSheet* sheet = list->openForm(list->courses().constFirst());
        if (!sheet) {
            sheet = new CourseFormSheet(list, list->courses().constFirst());
            sheet->open();
        }
        const QStringList faults = m_wheel.wheelAll(sheet, QStringLiteral("CourseFormSheet"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The attendance reports' teachers tab, whose picker lists the courses'
    // teachers, and its range dialog: their values wheeled.
    void reportTeachersTab()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* report = openReportTeachersTab();
        QVERIFY(report);
        QStringList faults = m_wheel.wheelAll(report, QStringLiteral("ReportScreen/teachers"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Its range dialog, over one calendar.
        QAbstractButton* range = nullptr;
        for (QAbstractButton* button : report->findChildren<QAbstractButton*>(QStringLiteral("reportRangeButton"))) {
            if (button->isVisible())
                range = button;
        }
        QVERIFY2(range, "the teachers tab shows no range button");
        hometest::tap(range);
        QTRY_COMPARE(DateRangePicker::openPickers(range).size(), 1);
        faults = m_wheel.wheelAll(DateRangePicker::openPickers(range).constFirst(), QStringLiteral("DateRangePicker"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The students list with its sort panel open (its class picker): its
    // values wheeled.
    void studentSortPanel()
    {
        REQUIRE_STARTED(start({.role = QStringLiteral("admin")}), "the local school server");
        QWidget* list = makeScreen(QStringLiteral("Student_Manage"));
        QVERIFY(list);
        showAndSettle(list);
        auto* toggle = list->findChild<QAbstractButton*>(QStringLiteral("studentSortToggle"));
        QVERIFY(toggle);
        hometest::tap(toggle);
        QWidget* panel = list->findChild<QWidget*>(QStringLiteral("studentSortPanel"));
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 5000);
        const QStringList faults = m_wheel.wheelAll(list, QStringLiteral("Student_Manage/sort"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every source file that makes a widget holding a value had one of its
    // widgets wheeled in the walks above (run after them).
    void everyValueWidgetWasWheeled() { m_wheel.everyValueWidgetWasWheeled(); }

    // Every source file that makes a menu had an item of one of its menus
    // chosen in the walk above (run after it).
    void everyMenuWasChosenFrom() { m_menus.everyMenuWasChosenFrom(); }
};

VELMORA_TEST_MAIN(TestPageWalk)
#include "tst_pagewalk.moc"
