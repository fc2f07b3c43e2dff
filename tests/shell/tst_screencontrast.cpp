// Rendered text contrast over the whole running shell, in Arabic, in the
// light and the dark theme: every screen registered by name (opened as its
// opener opens it), the pages and sheets lists push through builders of
// their own (in the light theme by tst_pagewalk, which opens each page once
// for several checks), the shell's own pages, the print preview and the PDF
// viewer. On
// each, every visible text (labels, buttons, fields, drop-downs and text
// that widgets paint themselves) is measured on the window's picture
// (RenderedContrast.h), then each drop-down's list is opened and measured,
// and each menu of a button. Text reaches 4.5:1 (3:1 for large text). A
// screen registered in the shell is either measured or left out with a
// reason. Numbers painted on discs (the grade report's places, the top
// students' ranks) must each have been read, and a details sheet's panel
// must stand apart from the dimmed page beside it.

#include "BuilderPages.h"
#include "ContrastCheck.h"
#include "RenderedContrast.h"
#include "WalkFixture.h"

#include "Services/Pdf/PDFviewerPro.h"
#include "TestDocuments.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/Admin/ShowPDF.h"

// What a press opens, and the shell as a user runs it.
#include "Account.h"
#include "Admin/RisingSheet.h"
#include "Admin/Exam/examDegreeReport.h"
#include "Admin/StudentDetails.h"
#include "Home/buildNotification.h"
#include "HomeScreen.h"
#include "MainMenu.h"
#include "UI/Theme/ThemeCrossfade.h"
#include "Widget/StudentFabMenu.h"
#include "Widget/appBarWidget.h"
#include "myApp.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace screencontrast {

const QStringList kThemes{QStringLiteral("light"), QStringLiteral("dark")};
// The registered screens and the builders' pages are measured in the light
// theme by tst_pagewalk, which opens each once for several checks.
const QStringList kWalkThemes{QStringLiteral("dark")};

} // namespace screencontrast

class TestScreenContrast : public walk::WalkFixture {
    Q_OBJECT

    // Taller than the screenshots, so that more of each page is measured.
    bool start(const QString& role, const QString& theme)
    {
        return WalkFixture::start({.role = role, .theme = theme, .size = QSize(1280, 1000)});
    }

    // Opens the list of what ("staff file details", "announcement details"
    // or "student details") and presses the first row's details button; the
    // sheet once risen, or null.
    // The details sheet named what ("staff file details", "announcement
    // details", "student details"), opened from its list as the user opens it.
    StudentSheet* openSheetOf(const QString& what, int paintMs = 50)
    {
        const bool staffFile = what == QLatin1String("staff file details");
        const bool announcement = what == QLatin1String("announcement details");
        return openDetailsSheet(staffFile      ? QStringLiteral("AdsStaff_Manage")
                                : announcement ? QStringLiteral("Ads_Manage")
                                               : QStringLiteral("Student_Manage"),
                                staffFile      ? QStringLiteral("staffFileViewButton")
                                : announcement ? QStringLiteral("adShowButton")
                                               : QStringLiteral("studentDetailsButton"),
                                paintMs);
    }

private slots:
    // The screens registered by name, each opened as its opener does.
    void registeredScreens_data()
    {
        walk::addRows("screen", walk::registeredPages(), {QStringLiteral("ar")}, screencontrast::kWalkThemes);
    }
    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(QString, theme);
        REQUIRE_STARTED(start(role, theme), "the local school server");
        QWidget* widget = makeScreen(screen);
        QVERIFY2(widget, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(widget);
        const QStringList low = screencontrast::measure(widget);
        // A screen that falls short leaves its picture in <build>/artifacts.
        if (!low.isEmpty())
            hometest::save(m_world->window.get(), QStringLiteral("contrast-%1-%2.png").arg(screen, theme));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // The pages and sheets pushed through builders and the forms they push,
    // each opened through its opener over the opener's page; the page, or
    // the sheet's panel, is measured.
    void builderPages_data()
    {
        walk::addRows("page", walk::builderPages(true), {QStringLiteral("ar")}, screencontrast::kWalkThemes);
    }
    void builderPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(QString, theme);
        REQUIRE_STARTED(start(role, theme), "the local school server");
        QWidget* opened = builderpages::open(page, *m_world);
        QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
        waitSettled(opened);
        // A sheet is read without the page dimmed behind it.
        const bool sheet = opened != m_world->navigator->topPage();
        const QStringList low = screencontrast::measure(opened, sheet);
        if (!low.isEmpty())
            hometest::save(m_world->window.get(), QStringLiteral("contrast-%1-%2.png").arg(page, theme));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // The shell's own pages: the main pages of a student and of an
    // administrator, the account page, the administration hub and the
    // school notifications, the router's pages; the print preview and the
    // PDF viewer.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("theme");
        for (const QString& theme : screencontrast::kThemes) {
            for (const char* role : {"student", "admin"}) {
                for (int i = 0; i < walk::mainPages(); ++i)
                    QTest::addRow("%s main%d, %s", role, i, qPrintable(theme))
                        << QString::fromLatin1(role) << QStringLiteral("main%1").arg(i) << theme;
                QTest::addRow("%s account, %s", role, qPrintable(theme))
                    << QString::fromLatin1(role) << QStringLiteral("account") << theme;
            }
            QTest::addRow("admin hub, %s", qPrintable(theme)) << QStringLiteral("owner") << QStringLiteral("admin") << theme;
            QTest::addRow("notifications, %s", qPrintable(theme))
                << QStringLiteral("student") << QStringLiteral("notifications") << theme;
            QTest::addRow("print preview, %s", qPrintable(theme))
                << QStringLiteral("admin") << QStringLiteral("preview") << theme;
            QTest::addRow("pdf viewer, %s", qPrintable(theme))
                << QStringLiteral("student") << QStringLiteral("pdf") << theme;
            for (const walk::Route& route : walk::routes())
                QTest::addRow("route %s, %s", qPrintable(route.name), qPrintable(theme))
                    << QStringLiteral("student") << QStringLiteral("route:%1").arg(route.index) << theme;
        }
    }
    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(QString, theme);
        REQUIRE_STARTED(start(role, theme), "the local school server");
        QWidget* widget = makeShellPage(page);
        if (page == QLatin1String("preview"))
            widget = new ShowPDF(testdocs::onePagePdf(), QStringLiteral("report.pdf"));
        else if (page == QLatin1String("pdf"))
            widget = new PDFviewerPro(QStringLiteral("الدرجات"),
                                      m_world->school().url(QStringLiteral("uploads/degree_pdf/grades-term1.pdf")));
        QVERIFY2(widget, qPrintable(page));
        showAndSettle(widget);
        const QStringList low = screencontrast::measure(widget);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // What a press opens on a page, which the walks above never press: the
    // details sheets of a staff file, an announcement and a student; the
    // grade report's exam list with an exam ticked, its tick boxes read as
    // shapes; and the account page's student switcher with a second student
    // stored. Before: the sheets' white texts read 2.98:1 over a light page,
    // the tick boxes' border 1.74:1 (light) and 1.25:1 (dark), and the
    // switcher's names 4.36:1.
    void openedByAPress_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("theme");
        for (const QString& theme : screencontrast::kThemes) {
            for (const char* what : {"staff file details", "announcement details", "student details",
                                     "grade report exams", "student switcher"})
                QTest::addRow("%s, %s", what, qPrintable(theme)) << QString::fromLatin1(what) << theme;
        }
    }
    void openedByAPress()
    {
        QFETCH(QString, what);
        QFETCH(QString, theme);
        const bool switcher = what == QLatin1String("student switcher");
        REQUIRE_STARTED(start(switcher ? QStringLiteral("student") : QStringLiteral("admin"), theme), "the local school server");
        QStringList low;
        QWidget* opened = nullptr;
        if (switcher) {
            opened = openStudentSwitcher(50);
            QVERIFY2(opened, "the student switcher did not open");
        } else if (what == QLatin1String("grade report exams")) {
            opened = openGradeReportTicked(50);
            QVERIFY2(opened, "the grade report's exam was not ticked");
            low << renderedcontrast::failures(renderedcontrast::readTickBoxes(opened));
        } else {
            StudentSheet* sheet = openSheetOf(what);
            QVERIFY2(sheet, qPrintable(what + QStringLiteral(" did not open")));
            // The sheet's panel: the page under its veil is not read.
            opened = sheet->panel();
        }
        low << screencontrast::measure(opened, true);
        low.removeDuplicates();
        if (!low.isEmpty())
            hometest::save(m_world->window.get(), QStringLiteral("contrast-%1-%2.png").arg(what, theme));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // A details sheet shows as a panel over the dimmed page: its ground
    // stands apart from the dimmed page beside it (3:1, as a control's
    // edge), in both themes, wide and narrow. Before: the staff file's and
    // the announcement's dark veil came out the very grey of the dimmed
    // light page (1.0:1), so their white texts seemed to lie on the page.
    void detailsSheetsShowAPanel_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("width");
        for (const QString& theme : screencontrast::kThemes) {
            for (const char* what : {"staff file details", "announcement details", "student details"}) {
                for (int width : {1280, 500})
                    QTest::addRow("%s, %s, %d", what, qPrintable(theme), width)
                        << QString::fromLatin1(what) << theme << width;
            }
        }
    }
    void detailsSheetsShowAPanel()
    {
        QFETCH(QString, what);
        QFETCH(QString, theme);
        QFETCH(int, width);
        REQUIRE_STARTED(start(QStringLiteral("admin"), theme), "the local school server");
        m_world->window->resize(width, 1000);
        StudentSheet* sheet = openSheetOf(what);
        QVERIFY2(sheet, qPrintable(what + QStringLiteral(" did not open")));
        QWidget* window = m_world->window.get();
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = picture.devicePixelRatio();
        const QRect panel(sheet->panel()->mapTo(window, QPoint(0, 0)), sheet->panel()->size());
        // The commonest colour of a box: the panel's ground away from its
        // rounded corners, and the dimmed page in a band above the panel.
        const auto commonest = [&picture, ratio](const QRect& box) {
            QHash<QRgb, int> counts;
            const QRect area = renderedcontrast::physical(box, ratio) & picture.rect();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    counts[picture.pixel(x, y)] += 1;
            }
            return counts.isEmpty() ? QColor() : QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
        };
        QVERIFY2(panel.top() > 40, "the sheet covers the whole page");
        const QColor ground = commonest(panel.adjusted(24, 24, -24, -24));
        const QColor dimmed = commonest(QRect(panel.left(), panel.top() - 30, panel.width(), 24));
        QVERIFY(ground.isValid() && dimmed.isValid());
        const double apart = design::contrastRatio(ground, dimmed);
        if (apart < 3.0)
            hometest::save(window, QStringLiteral("sheet-panel-%1-%2-%3.png").arg(what, theme).arg(width));
        QVERIFY2(apart >= 3.0, qPrintable(QStringLiteral("the panel %1 on the dimmed page %2 = %3:1 (needs 3:1)")
                                              .arg(ground.name(), dimmed.name())
                                              .arg(apart, 0, 'f', 2)));
    }

    // The account pages, the hub and the notification lists as a user
    // reaches them in the running shell (the app bar's account, hub and bell
    // buttons, the explore page's school notifications): dark from the
    // start, switched to dark before the page opens, or switched while it
    // shows. The account page's ⋮ reads idle, under the pointer and with its
    // menu open, and in the dark theme a list is dark itself, not only
    // readable. Before: the ⋮ showed a light box under the pointer (1.22:1)
    // and with its menu open (1.07:1), and the school notifications stayed a
    // white page.
    void fromTheShell_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("when");
        const QList<std::pair<const char*, const char*>> pages{{"student", "account"},
                                                               {"staff", "account"},
                                                               {"owner", "hub"},
                                                               {"student", "notifications"},
                                                               {"student", "explore"}};
        for (const auto& [role, page] : pages) {
            for (const char* when : {"dark at start", "dark before opening", "dark while open"})
                QTest::addRow("%s %s, %s", role, page, when)
                    << QString::fromLatin1(role) << QString::fromLatin1(page) << QString::fromLatin1(when);
        }
    }
    void fromTheShell()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(QString, when);
        REQUIRE_STARTED(start(role, QStringLiteral("light")), "the local school server");
        services().preferences().setValue(QStringLiteral("theme_mode"),
                                          when == QLatin1String("dark at start") ? QStringLiteral("dark")
                                                                                 : QStringLiteral("light"));
        auto app = std::make_unique<MyApp>(*m_shell);
        app->resize(1280, 1000);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
        const auto toDark = [this, &app] {
            m_provider.setInterfacePreferences(m_provider.fontFamily(), QStringLiteral("dark"),
                                               m_provider.flexThemeUiModern());
            if (ThemeCrossfade* fade = ThemeCrossfade::over(app.get()))
                fade->finish();
            QTest::qWait(100);
        };
        if (when == QLatin1String("dark before opening"))
            toDark();
        HomeScreen* home = app->findChild<myApp*>()->homeScreen();
        appBarWidget* bar = home->appBar();
        QToolButton* opener = page == QLatin1String("account")         ? bar->accountButton()
                              : page == QLatin1String("hub")           ? bar->adminButton()
                              : page == QLatin1String("notifications") ? bar->bellButton()
                                                                       : nullptr;
        QWidget* shown = nullptr;
        if (opener) {
            QVERIFY(opener->isVisible());
            opener->click();
            QTRY_VERIFY(app->navigator()->topPage() && app->navigator()->topPage()->isAncestorOf(opener) == false);
            app->navigator()->finishTransition();
            shown = app->navigator()->topPage();
        } else {
            auto* strip = home->findChild<NotificationsStrip*>();
            QTRY_VERIFY_WITH_TIMEOUT((strip = home->findChild<NotificationsStrip*>()) && strip->isVisible(), 10000);
            for (QWidget* up = strip->parentWidget(); up; up = up->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(strip);
                    break;
                }
            }
            shown = strip;
        }
        QVERIFY(shown);
        hometest::waitUntilQuiet(m_world->server(), 500, 10000, shown, 50);
        if (when == QLatin1String("dark while open"))
            toDark();
        QVERIFY(AppScope::themeOf(shown).isDark());
        QTest::qWait(100);
        QStringList low = screencontrast::measure(shown, true);
        // A list left light in the dark theme: most of it shows a light colour.
        const QImage picture = app->grab().toImage();
        const QRect area(shown->mapTo(app.get(), QPoint(0, 0)), shown->size());
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); y += 2) {
            for (int x = area.left(); x <= area.right(); x += 2)
                counts[picture.pixel(x * picture.devicePixelRatio(), y * picture.devicePixelRatio())] += 1;
        }
        const QColor most = QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
        if (design::relativeLuminance(most) > 0.2)
            low << QStringLiteral("most of the page shows %1, light in the dark theme").arg(most.name());
        if (auto* dots = shown->findChild<QToolButton*>(QStringLiteral("accountMenuButton"))) {
            const auto read = [&low, dots](const char* state) {
                const renderedcontrast::Reading reading = renderedcontrast::readIcon(dots);
                if (!reading.passes())
                    low << QStringLiteral("%1: %2").arg(QLatin1String(state), reading.describe());
            };
            read("idle");
            QTest::mouseMove(dots);
            QTest::qWait(50);
            read("under the pointer");
            QTimer::singleShot(300, dots, [read, dots] {
                read("menu open");
                dots->menu()->close();
            });
            QTest::mousePress(dots, Qt::LeftButton);
            QTest::mouseRelease(dots, Qt::LeftButton);
            QTRY_VERIFY(!dots->menu()->isVisible());
        }
        low.removeDuplicates();
        if (!low.isEmpty())
            hometest::save(app.get(), QStringLiteral("contrast-shell-%1-%2-%3.png").arg(role, page, when));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // Numbers painted on a disc by a widget of its own: the grade report's
    // places (built over the exams of a class) and the top students' ranks.
    // Each disc on screen must have been read, not passed over because no
    // widget holds its text. Before: the report's place read 2.61:1 on the
    // dark card.
    void paintedRanks_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("painter");
        QTest::addColumn<QString>("theme");
        for (const QString& theme : screencontrast::kThemes) {
            QTest::addRow("grade report places, %s", qPrintable(theme))
                << QStringLiteral("examDegreeReport") << QStringLiteral("studentBadge") << theme;
            QTest::addRow("top students' ranks, %s", qPrintable(theme))
                << QStringLiteral("Top_Student") << QStringLiteral("topRank") << theme;
        }
    }
    void paintedRanks()
    {
        QFETCH(QString, screen);
        QFETCH(QString, painter);
        QFETCH(QString, theme);
        REQUIRE_STARTED(start(QStringLiteral("admin"), theme), "the local school server");
        QWidget* page = screens::make(screen, registeredscreens::argumentsFor(screen, m_world->server().data()));
        QVERIFY(page);
        showAndSettle(page);
        if (auto* report = qobject_cast<examDegreeReport*>(page)) {
            QSignalSpy loaded(report, &examDegreeReport::examsLoaded);
            report->setClassFilter(5);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() && !report->isLoading(), 10000);
            for (const StudentExam& exam : report->exams())
                report->toggleExam(exam.examId);
            QVERIFY(!report->tickedIds().isEmpty());
            QSignalSpy built(report, &examDegreeReport::reportBuilt);
            report->buildReport();
            QTRY_VERIFY_WITH_TIMEOUT(!built.isEmpty(), 10000);
            QVERIFY(!report->report().isEmpty());
            showAndSettle(report);
        }
        QList<QWidget*> discs;
        for (QWidget* disc : page->findChildren<QWidget*>(painter)) {
            if (disc->isVisible() && disc->visibleRegion().boundingRect().size() == disc->size())
                discs << disc;
        }
        QVERIFY2(!discs.isEmpty(), qPrintable(painter + QStringLiteral(" shows on no row")));
        const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(page);
        QStringList low;
        for (QWidget* disc : std::as_const(discs)) {
            const QString number = disc->accessibleName().isEmpty() ? disc->property("number").toString()
                                                                    : disc->accessibleName();
            const QString what = renderedcontrast::nameOf(disc, number);
            const auto read = std::find_if(readings.cbegin(), readings.cend(),
                                           [&what](const renderedcontrast::Reading& reading) {
                                               return reading.what.endsWith(what);
                                           });
            if (read == readings.cend())
                low << QStringLiteral("not read: ") + what;
            else if (!read->passes())
                low << read->describe();
        }
        if (!low.isEmpty())
            hometest::save(m_world->window.get(), QStringLiteral("contrast-ranks-%1-%2.png").arg(screen, theme));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // Every screen the shell registers is measured above or left out (with
    // its reason) in the shared list of the walks.
    void everyRegisteredScreenIsMeasured()
    {
        const QStringList unnamed = walk::unwalkedScreens();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("registered but neither measured nor left out: ")
                                               + unnamed.join(QStringLiteral(", "))));
    }
};

VELMORA_TEST_MAIN(TestScreenContrast)
#include "tst_screencontrast.moc"
