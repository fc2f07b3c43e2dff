// A press on a menu's item reaches nothing under the menu. Every registered
// screen (in its own role, and the administration's also as a teacher, who
// owns the sample's exams), every page a builder pushes and the shell's own
// pages are opened; on each, every ⋮ button and every button holding a menu
// (found by what it is in the opened page) opens its menu with the mouse,
// and each item is chosen once with a press and a release at its place, as
// the user chooses it. At most one page is pushed. The source files that make
// menus are found in the code, and each must have had one of its menus
// chosen from.

#include "BuilderPages.h"
#include "ReachedFiles.h"
#include "WalkFixture.h"

#include "Admin/Exam/examDegreeReport.h"
#include "TestMain.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"

#include <QAbstractButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace menupresses {

// The shape of the ⋮ icon, whatever its colour.
QImage shapeOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_Alpha8);
}

bool isMoreButton(const QAbstractButton* button)
{
    static const QImage more = shapeOf(assets::iconPixmap(QStringLiteral("more_vert"), Qt::black, 24));
    if (button->icon().isNull())
        return false;
    return shapeOf(button->icon().pixmap(QSize(24, 24))) == more;
}

// The buttons of page that open a menu: a ⋮ button, or one holding a menu.
QList<QAbstractButton*> menuButtons(const QWidget* page)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const auto* tool = qobject_cast<QToolButton*>(button);
        if ((tool && tool->menu()) || isMoreButton(button))
            found << button;
    }
    return found;
}

// Files making menus that the walk does not open, and why.
QHash<QString, QString> leftOut()
{
    return {
        {QStringLiteral("Admin/Attendance/AttendanceScreen.cpp"),
         QStringLiteral("its mark-all menu opens from a tick-list button, neither a ⋮ button nor one holding a menu")},
        {QStringLiteral("Screen/Posts/PostPieces.cpp"),
         QStringLiteral("it makes the one-item menus of the post bars and moderation rows, chosen from there")},
        {QStringLiteral("Services/Pdf/PDFviewerPro.cpp"),
         QStringLiteral("the viewer of a unit's file, pushed only once a file is downloaded")},
    };
}

// The items of menu a user can choose.
QList<QAction*> choosable(const QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            items << action;
    }
    return items;
}

} // namespace menupresses

class TestMenuPresses : public walk::WalkFixture {
    Q_OBJECT

    // The buttons chosen from, the widgets above them and their menus.
    reachedfiles::Reached m_reached;
    int m_chosen = 0;

    // The row's page, opened afresh in a renewed world.
    QWidget* open(const QString& role, const QString& source, const QString& name)
    {
        if (!start({.role = role}))
            return nullptr;
        QWidget* page = nullptr;
        if (source == QLatin1String("report")) {
            // The grade report built from its first exam: its sort menu.
            auto* report = qobject_cast<examDegreeReport*>(openGradeReportTicked());
            auto* build = report ? report->findChild<QAbstractButton*>(QStringLiteral("buildReportButton")) : nullptr;
            if (!build)
                return nullptr;
            build->click();
            if (!QTest::qWaitFor([report] { return report->stage() == examDegreeReport::ReportStage; }, 10000))
                return nullptr;
            waitSettled(report);
            QApplication::setActiveWindow(report->window());
            return report;
        }
        if (source == QLatin1String("screen"))
            page = makeScreen(name);
        else if (source == QLatin1String("shell"))
            page = makeShellPage(name);
        else
            page = builderpages::open(name, *m_world);
        if (!page)
            return nullptr;
        if (source != QLatin1String("builder"))
            showAndSettle(page);
        else
            waitSettled(page);
        QApplication::setActiveWindow(page->window());
        return page;
    }

    // Opens button's menu with the mouse and chooses item index of it with
    // a press and a release at its place. The number of pages pushed, or -1
    // when the menu did not open or has no such item; what the item reads
    // in text.
    int choose(QAbstractButton* button, int index, QString* text)
    {
        Navigator* navigator = m_world->navigator;
        const int depth = navigator->depth();
        int deepest = depth;
        QMetaObject::Connection counting =
            connect(navigator, &Navigator::pagesChanged, this, [&] { deepest = std::max(deepest, navigator->depth()); });
        bool opened = false;
        bool found = false;
        // The menu may open in a loop of its own, inside the press or the
        // release: it is answered from a timer.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || opened || !menu->isVisible())
                return;
            opened = true;
            const QList<QAction*> items = menupresses::choosable(menu);
            if (index >= items.size()) {
                menu->close();
                return;
            }
            found = true;
            *text = items.at(index)->text();
            m_reached.note(button);
            m_reached.note(menu);
            const QPoint at = menu->actionGeometry(items.at(index)).center();
            QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, at);
        });
        poll.start(20);
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
        if (!QTest::qWaitFor([&] { return opened; }, 2000))
            qWarning("the menu did not open");
        QTest::qWait(300);
        poll.stop();
        disconnect(counting);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (!found)
            return -1;
        ++m_chosen;
        return deepest - depth;
    }

private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("page");
        const QString staff = QStringLiteral("staff");
        for (const walk::Page& page : walk::registeredPages(true)) {
            QTest::newRow(qPrintable(page.name)) << page.role << QStringLiteral("screen") << page.name;
            if (page.role == QLatin1String("admin"))
                QTest::newRow(qPrintable(page.name + QStringLiteral(", teacher"))) << staff << QStringLiteral("screen")
                                                                                  << page.name;
        }
        for (const walk::Page& page : walk::builderPages(true))
            QTest::newRow(qPrintable(page.name)) << page.role << QStringLiteral("builder") << page.name;
        // The shell's pages: the main pages and the account page.
        for (int main = 0; main < walk::mainPages(); ++main) {
            const QString key = QStringLiteral("main") + QString::number(main);
            QTest::newRow(qPrintable(key)) << QStringLiteral("student") << QStringLiteral("shell") << key;
        }
        QTest::newRow("account") << QStringLiteral("student") << QStringLiteral("shell") << QStringLiteral("account");
        QTest::newRow("examDegreeReport, its report") << QStringLiteral("admin") << QStringLiteral("report")
                                                      << QStringLiteral("examDegreeReport");
    }

    void pages()
    {
        QFETCH(QString, role);
        QFETCH(QString, source);
        QFETCH(QString, page);
        QWidget* opened = open(role, source, page);
        QVERIFY2(m_world && m_world->ready, "the local school server did not start");
        QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
        QStringList kinds;
        for (QAbstractButton* button : menupresses::menuButtons(opened)) {
            const QString kind = reachedfiles::kindOf(button);
            if (!kinds.contains(kind))
                kinds << kind;
        }
        QStringList faults;
        bool fresh = true;
        for (const QString& kind : std::as_const(kinds)) {
            for (int index = 0;; ++index) {
                // Each item on the page opened afresh: what the last one
                // opened (a page, a question) is gone.
                QWidget* shown = fresh ? opened : open(role, source, page);
                fresh = false;
                QVERIFY2(shown, qPrintable(page + QStringLiteral(" did not open again")));
                QAbstractButton* button = nullptr;
                for (QAbstractButton* candidate : menupresses::menuButtons(shown)) {
                    if (reachedfiles::kindOf(candidate) == kind) {
                        button = candidate;
                        break;
                    }
                }
                if (!button)
                    break;
                QString text;
                const int pushed = choose(button, index, &text);
                if (pushed < 0)
                    break;
                if (pushed > 1)
                    faults << QStringLiteral("%1: \"%2\" pushed %3 pages").arg(kind, text).arg(pushed);
                endRow();
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every source file that makes a menu had an item of one of its menus
    // chosen in the walk above (run after it).
    void everyMenuWasChosenFrom()
    {
        QVERIFY2(m_chosen > 0, "no menu item was chosen");
        static const QRegularExpression makes(QString::fromLatin1(R"re(new\s+QMenu\b)re"));
        QStringList stale;
        const QStringList missing = reachedfiles::unreached(makes, m_reached, menupresses::leftOut(), &stale);
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("these make no menu now: ") + stale.join(QLatin1Char(' '))));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no item of these menus was chosen:\n")
                                               + missing.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestMenuPresses)
#include "tst_menupresses.moc"
