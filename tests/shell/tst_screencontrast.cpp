// Rendered text contrast over the whole running shell, in Arabic, in the
// light and the dark theme: every screen registered by name (opened as its
// opener opens it), the shell's own pages, the print preview and the PDF
// viewer. On each, every visible text (labels, buttons, fields, drop-downs
// and text that widgets paint themselves) is measured on the window's
// picture (RenderedContrast.h), then each drop-down's list is opened and
// measured, and each menu of a button. Text reaches 4.5:1 (3:1 for large
// text). A screen registered in the shell is either measured or left out
// with a reason.

#include "../home/HomeTestSupport.h"
#include "FakeWindowManager.h"
#include "RegisteredScreens.h"
#include "RenderedContrast.h"

#include "Providers/Home_Provider.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Scheduler.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellBranding.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "Widget/Admin/ShowPDF.h"
#include "main.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>
#include <QtTest>

namespace screencontrast {

const QStringList kThemes{QStringLiteral("light"), QStringLiteral("dark")};

QByteArray onePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("page"));
    painter.end();
    return bytes;
}

} // namespace screencontrast

class TestScreenContrast : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    Home_Provider m_provider;
    std::unique_ptr<ShellContext> m_shell;
    ShellHooks m_hooks;

    bool start(const QString& role, const QString& theme)
    {
        // Taller than the screenshots, so that more of each page is measured.
        // One server for every row: a row renews the world.
        if (m_world && m_world->ready) {
            m_world->renew(role, QStringLiteral("ar"), QSize(1280, 1000));
        } else {
            services().setSecureStore(std::make_shared<MemorySecureStore>());
            m_world = std::make_unique<hometest::World>(role, QStringLiteral("ar"), QSize(1280, 1000));
            if (!m_world->ready)
                return false;
        }
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        m_hooks = {};
        velmora::registerShellScreens(m_hooks);
        m_shell = std::make_unique<ShellContext>(m_provider, m_hooks, std::make_shared<ManualScheduler>(),
                                                 std::make_shared<FakeWindowManager>(),
                                                 ShellBranding::fromSettings(appSettings()));
        return true;
    }

    // Shows page and waits until the server has been quiet for a while and
    // every picture has arrived or failed.
    void showAndSettle(QWidget* page)
    {
        m_world->show(page);
        hometest::waitUntilQuiet(m_world->server(), 500, 10000, page, 50);
        QTest::qWait(100);
    }

    // The page's texts, then each drop-down's open list and each button's
    // menu, one after the other; what falls short, one line each.
    static QStringList measure(QWidget* page)
    {
        QApplication::processEvents();
        QStringList low = renderedcontrast::failures(renderedcontrast::readAll(page));
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
                continue;
            box->showPopup();
            if (!QTest::qWaitFor([box] { return box->view()->isVisible(); }, 2000)) {
                low << QStringLiteral("the list of %1 did not open").arg(renderedcontrast::nameOf(box, QString()));
                continue;
            }
            QTest::qWait(30);
            renderedcontrast::Pictures pictures;
            low << renderedcontrast::failures(renderedcontrast::readList(pictures, box));
            box->hidePopup();
        }
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            QMenu* menu = button->menu();
            if (!menu || !button->isVisible() || !button->isEnabled() || menu->actions().isEmpty())
                continue;
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
                continue;
            QTest::qWait(30);
            for (const QString& line : renderedcontrast::failures(renderedcontrast::readAll(menu)))
                low << QStringLiteral("menu of %1: %2").arg(renderedcontrast::nameOf(button, QString()), line);
            menu->hide();
        }
        low.removeDuplicates();
        return low;
    }

private slots:
    void cleanup()
    {
        hometest::closeStrayWindows(m_world ? m_world->window.get() : nullptr);
        m_shell.reset();
    }

    void cleanupTestCase()
    {
        m_world.reset();
        services().setSecureStore(nullptr);
    }

    // The screens registered by name, each opened as its opener does.
    void registeredScreens_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("theme");
        for (const auto& [screen, role, shows] : registeredscreens::visited()) {
            Q_UNUSED(shows)
            for (const QString& theme : screencontrast::kThemes)
                QTest::addRow("%s, %s", qPrintable(screen), qPrintable(theme)) << role << screen << theme;
        }
    }
    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(QString, theme);
        if (!start(role, theme))
            QSKIP("the local school server did not start");
        QWidget* widget =
            screens::make(screen, registeredscreens::argumentsFor(screen, m_world->server().data()));
        QVERIFY2(widget, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(widget);
        const QStringList low = measure(widget);
        // A screen that falls short leaves its picture in <build>/artifacts.
        if (!low.isEmpty())
            hometest::save(m_world->window.get(), QStringLiteral("contrast-%1-%2.png").arg(screen, theme));
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // The shell's own pages: the seven main pages of a student and of an
    // administrator, the account page, the administration hub and the
    // school notifications; the print preview and the PDF viewer.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("theme");
        for (const QString& theme : screencontrast::kThemes) {
            for (const char* role : {"student", "admin"}) {
                for (int i = 0; i < 7; ++i)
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
        }
    }
    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(QString, theme);
        if (!start(role, theme))
            QSKIP("the local school server did not start");
        QWidget* widget = nullptr;
        if (page.startsWith(QLatin1String("main")))
            widget = m_hooks.mainPage(page.mid(4).toInt());
        else if (page == QLatin1String("account"))
            widget = m_hooks.accountPage();
        else if (page == QLatin1String("admin"))
            widget = m_hooks.adminPage();
        else if (page == QLatin1String("notifications"))
            widget = m_hooks.notificationsPage(QStringLiteral("school"));
        else if (page == QLatin1String("preview"))
            widget = new ShowPDF(screencontrast::onePagePdf(), QStringLiteral("report.pdf"));
        else if (page == QLatin1String("pdf"))
            widget = new PDFviewerPro(QStringLiteral("الدرجات"),
                                      m_world->school().url(QStringLiteral("uploads/degree_pdf/grades-term1.pdf")));
        QVERIFY2(widget, qPrintable(page));
        showAndSettle(widget);
        const QStringList low = measure(widget);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));
    }

    // Every screen the shell registers is measured above or left out (with
    // its reason) in the shared list of the walks.
    void everyRegisteredScreenIsMeasured()
    {
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        QStringList named;
        for (const auto& visit : registeredscreens::visited())
            named << std::get<0>(visit);
        const QHash<QString, QString> left = registeredscreens::leftOut();
        QStringList unnamed;
        for (const QString& name : screens::names()) {
            if (!named.contains(name) && !left.contains(name))
                unnamed << name;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("registered but neither measured nor left out: ")
                                               + unnamed.join(QStringLiteral(", "))));
    }
};

VELMORA_TEST_MAIN(TestScreenContrast)
#include "tst_screencontrast.moc"
