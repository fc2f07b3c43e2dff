#pragma once
// A press on a menu's item reaches nothing under the menu, and a double
// click lands once. On a page, every ⋮ button and every button holding a
// menu (found by what it is in the opened page) opens its menu with the
// mouse, and each item is double clicked at its place as the user does it,
// the pages sliding in as they do for the user: at most one page is pushed,
// what the first click opened (a page, a question) is still open after the
// second, and no write reaches the server twice. Every print button (found
// by its icon) is double clicked likewise, the second click landing on what
// the first one opened (the preview, in English its back arrow): one page or
// preview, still open, and the button is disabled up to the moment its
// paper is built. The source files that make menus are found in the code,
// and each must have had one of its menus chosen from on the pages a walk
// ran the check on.

#include "BuilderPages.h"
#include "ReachedFiles.h"
#include "WalkFixture.h"

#include "Admin/Exam/examDegreeReport.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/Platform/PrintService.h"
#include "TestMain.h"
#include "UI/AnimationTiming.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Navigator.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayLayer.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <optional>

namespace menupresses {

// The shape of the ⋮ icon, whatever its colour.
inline QImage shapeOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_Alpha8);
}

inline bool isMoreButton(const QAbstractButton* button)
{
    static const QImage more = shapeOf(assets::iconPixmap(QStringLiteral("more_vert"), Qt::black, 24));
    if (button->icon().isNull())
        return false;
    return shapeOf(button->icon().pixmap(QSize(24, 24))) == more;
}

// The buttons of page that open a menu: a ⋮ button, or one holding a menu.
inline QList<QAbstractButton*> menuButtons(const QWidget* page)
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

inline bool isPrintButton(const QAbstractButton* button)
{
    if (const auto* app = qobject_cast<const AppButton*>(button))
        return app->iconName() == QLatin1String("print");
    static const QImage print = shapeOf(assets::iconPixmap(QStringLiteral("print"), Qt::black, 24));
    return !button->icon().isNull() && shapeOf(button->icon().pixmap(QSize(24, 24))) == print;
}

inline QList<QAbstractButton*> printButtons(const QWidget* page)
{
    QList<QAbstractButton*> found;
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && isPrintButton(button))
            found << button;
    }
    return found;
}

// The dialogs and sheets open over the pages.
inline QList<QPointer<OverlayLayer>> openOverlays()
{
    QList<QPointer<OverlayLayer>> open;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* layer = qobject_cast<OverlayLayer*>(widget);
        if (layer && layer->isOpen() && layer->isVisible())
            open << layer;
    }
    return open;
}

// The second press and release of a double click at global (the first
// press was at firstPressAt, QTest's clock): on the window under the
// pointer now, a menu the first click closed gone from under it.
inline void secondClick(const QPoint& global, int firstPressAt, QWidget* fallback)
{
    QWidget* under = QApplication::topLevelAt(global);
    QWindow* window = (under ? under : fallback->window())->windowHandle();
    const QPoint at = window->mapFromGlobal(global);
    QTest::lastMouseTimestamp = firstPressAt;
    QTest::mousePress(window, Qt::LeftButton, {}, at, 30);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
}

// Asks nothing and prints nothing: the system's print dialog stays shut.
class QuietPrinter final : public PrintService {
public:
    bool canPrint() const override { return true; }
    void printPdf(QWidget*, const QByteArray&, const QString&, const QPageLayout&, std::function<void(bool)>) override
    {
        ++asked;
    }
    int asked = 0;
};

// Whether each printout built for an ancestor of button ended with the
// button still disabled (it is enabled again only once its paper is built).
class BuildWatch : public QObject {
public:
    explicit BuildWatch(QAbstractButton* button) : m_button(button)
    {
        for (QObject* at = button; at; at = at->parent())
            at->installEventFilter(this);
    }
    int built = 0;
    int enabledAtEnd = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange) {
            const bool building = pdfkit::buildingFor(watched);
            if (m_building.value(watched) && !building) {
                ++built;
                if (m_button && m_button->isEnabled())
                    ++enabledAtEnd;
            }
            m_building[watched] = building;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
    QHash<QObject*, bool> m_building;
};

// Files making menus that the walk does not open, and why.
inline QHash<QString, QString> leftOut()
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
inline QList<QAction*> choosable(const QMenu* menu)
{
    QList<QAction*> items;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            items << action;
    }
    return items;
}

} // namespace menupresses

// The double click on every menu item and print button of a page, and
// what every page it ran on reached.
class MenuCheck : public walk::PageCheck {
    // The buttons chosen from, the widgets above them and their menus.
    reachedfiles::Reached m_reached;
    int m_chosen = 0;
    int m_printed = 0;
    int m_previews = 0;
    std::shared_ptr<menupresses::QuietPrinter> m_printer = std::make_shared<menupresses::QuietPrinter>();

public:
    using PageCheck::PageCheck;

    // Prints nothing and asks nothing: set as the print service for the run.
    const std::shared_ptr<menupresses::QuietPrinter>& printer() const { return m_printer; }

    // The row's page, opened afresh in a renewed world.
    QWidget* open(const QString& role, const QString& source, const QString& name, const QString& language)
    {
        if (!start({.role = role, .language = language}))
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
            page = builderpages::open(name, world());
        if (!page)
            return nullptr;
        if (source != QLatin1String("builder"))
            showAndSettle(page);
        else
            waitSettled(page);
        QApplication::setActiveWindow(page->window());
        return page;
    }

private:
    // What a double click did, as the user sees it and the server heard it.
    struct Outcome {
        int pushed = 0;      // the most pages over the ones before
        int previews = 0;    // print previews pushed
        int closed = 0;      // pushed pages and open dialogs gone again after the second click
        QStringList twice;   // writes the server received more than once
    };

    // Counts what the navigator pushes and the writes sent from now on,
    // with the pages sliding in as the user sees them, until finish().
    class Watch {
    public:
        Watch(MenuCheck* test) : m_test(test), m_navigator(test->world().navigator)
        {
            m_depth = m_navigator->depth();
            m_deepest = m_depth;
            m_requests = int(test->world().server().requests().size());
            m_pages = QObject::connect(m_navigator, &Navigator::pagesChanged, m_navigator, [this] {
                if (m_navigator->depth() > m_deepest && qobject_cast<ShowPDF*>(m_navigator->topPage()))
                    ++m_outcome.previews;
                m_deepest = std::max(m_deepest, m_navigator->depth());
            });
            m_writes = QObject::connect(&net::writeActivity(), &net::WriteActivity::started, &net::writeActivity(),
                                        [this](quint64, const QString& url) { m_written.insert(QUrl(url).path()); });
            animation::setDurationScale(1.0);
        }
        ~Watch()
        {
            QObject::disconnect(m_pages);
            QObject::disconnect(m_writes);
            animation::setDurationScale(0.0);
        }
        // What the first click left open: it stays open after the second.
        void firstDone() { m_overlays = menupresses::openOverlays(); }
        Outcome finish()
        {
            // The slide ends and the writes are answered.
            if (!QTest::qWaitFor([this] { return !m_navigator->isAnimating() && net::writesInFlight() == 0; }, 5000))
                qWarning("the pages or the writes did not settle");
            QTest::qWait(100);
            m_outcome.pushed = m_deepest - m_depth;
            m_outcome.closed = m_deepest - m_navigator->depth();
            for (const QPointer<OverlayLayer>& layer : std::as_const(m_overlays))
                m_outcome.closed += layer && layer->isOpen() ? 0 : 1;
            const QList<RecordedRequest> requests = m_test->world().server().requests();
            for (const QString& path : std::as_const(m_written)) {
                int heard = 0;
                for (qsizetype i = m_requests; i < requests.size(); ++i)
                    heard += path.endsWith(QLatin1Char('/') + requests.at(i).path) ? 1 : 0;
                if (heard > 1)
                    m_outcome.twice << path;
            }
            return m_outcome;
        }

    private:
        MenuCheck* m_test;
        Navigator* m_navigator;
        int m_depth = 0;
        int m_deepest = 0;
        int m_requests = 0;
        QSet<QString> m_written;
        QList<QPointer<OverlayLayer>> m_overlays;
        QMetaObject::Connection m_pages;
        QMetaObject::Connection m_writes;
        Outcome m_outcome;
    };

    // Opens button's menu with the mouse and double clicks item index of it
    // at its place. What the double click did, or nothing when the menu did
    // not open or has no such item; what the item reads in text.
    std::optional<Outcome> choose(QAbstractButton* button, int index, QString* text)
    {
        Watch watch(this);
        bool opened = false;
        bool found = false;
        QPoint itemAt;
        int pressedAt = 0;
        // The menu may open in a loop of its own, inside the press or the
        // release: it is answered from a timer.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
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
            itemAt = menu->mapToGlobal(at);
            QTest::mousePress(menu->windowHandle(), Qt::LeftButton, {}, at);
            pressedAt = QTest::lastMouseTimestamp;
            QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, {}, at);
            watch.firstDone();
        });
        poll.start(20);
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
        if (!QTest::qWaitFor([&] { return opened; }, 2000))
            qWarning("the menu did not open");
        poll.stop();
        // The second click, while the page the first one opened slides in.
        if (found)
            menupresses::secondClick(itemAt, pressedAt, world().navigator);
        const Outcome outcome = watch.finish();
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        if (!found)
            return std::nullopt;
        ++m_chosen;
        return outcome;
    }

    // Double clicks button, a print button, the second click landing on
    // what the first one opened (waited for). Faults are added to faults.
    void printTwice(QAbstractButton* button, const QString& kind, QStringList* faults)
    {
        menupresses::BuildWatch builds(button);
        Watch watch(this);
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        const QPoint global = window->mapToGlobal(at);
        QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
        const int pressedAt = QTest::lastMouseTimestamp;
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
        // The page or the preview it opens, in place (a button that prints
        // at once opens none).
        Navigator* navigator = world().navigator;
        const int depth = navigator->depth();
        const int asked = m_printer->asked;
        if (!QTest::qWaitFor([&] {
                return (navigator->depth() > depth || builds.built > 0 || m_printer->asked > asked)
                       && !navigator->isAnimating();
            }, 5000))
            qWarning("%s opened nothing", qPrintable(kind));
        watch.firstDone();
        menupresses::secondClick(global, pressedAt, window);
        const Outcome outcome = watch.finish();
        m_previews += outcome.previews;
        if (outcome.pushed > 1 || outcome.previews > 1)
            *faults << QStringLiteral("%1: a double click pushed %2 pages, %3 of them previews")
                           .arg(kind).arg(outcome.pushed).arg(outcome.previews);
        if (outcome.closed > 0)
            *faults << QStringLiteral("%1: the second click of a double click closed what the first opened").arg(kind);
        if (builds.enabledAtEnd > 0)
            *faults << QStringLiteral("%1: the button took presses while its paper was built").arg(kind);
    }

public:
    // Every item of every menu of the page opened (the row's, as open()
    // opens it), each double clicked, and every print button; what went
    // wrong, one line each. Each press after the first is on the page
    // opened afresh.
    QStringList pressAll(QWidget* opened, const QString& role, const QString& source, const QString& page,
                         const QString& language)
    {
        const qsizetype prints = menupresses::printButtons(opened).size();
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
                QWidget* shown = fresh ? opened : open(role, source, page, language);
                fresh = false;
                if (!shown)
                    return faults << page + QStringLiteral(" did not open again");
                QAbstractButton* button = nullptr;
                for (QAbstractButton* candidate : menupresses::menuButtons(shown)) {
                    if (reachedfiles::kindOf(candidate) == kind) {
                        button = candidate;
                        break;
                    }
                }
                if (!button) {
                    opened = shown;
                    fresh = true;
                    break;
                }
                QString text;
                const std::optional<Outcome> done = choose(button, index, &text);
                if (!done) {
                    // Nothing was chosen: the page is as it opened.
                    opened = shown;
                    fresh = true;
                    break;
                }
                if (done->pushed > 1)
                    faults << QStringLiteral("%1: \"%2\" pushed %3 pages").arg(kind, text).arg(done->pushed);
                if (done->closed > 0)
                    faults << QStringLiteral("%1: \"%2\": the second click closed what the first opened").arg(kind, text);
                if (!done->twice.isEmpty())
                    faults << QStringLiteral("%1: \"%2\" wrote twice to %3").arg(kind, text, done->twice.join(QLatin1Char(' ')));
                endRow();
            }
        }
        // Every print button, each on the page opened afresh.
        for (qsizetype index = 0; index < prints; ++index) {
            QWidget* shown = fresh ? opened : open(role, source, page, language);
            fresh = false;
            if (!shown)
                return faults << page + QStringLiteral(" did not open again");
            const QList<QAbstractButton*> buttons = menupresses::printButtons(shown);
            if (index >= buttons.size())
                break;
            printTwice(buttons.at(index), reachedfiles::kindOf(buttons.at(index)), &faults);
            ++m_printed;
            endRow();
        }
        return faults;
    }

    // Every source file that makes a menu had an item of one of its menus
    // chosen in the walk above (run after it).
    void everyMenuWasChosenFrom()
    {
        // Run as shards, the counts of all of them, in the shard that ends last.
        const std::optional<QStringList> counts = testmain::notesOfAllShards(
            QStringLiteral("menucounts"),
            {QString::number(m_chosen), QString::number(m_printed), QString::number(m_previews)});
        if (counts) {
            int chosen = 0;
            int printed = 0;
            int previews = 0;
            for (qsizetype at = 0; at + 2 < counts->size(); at += 3) {
                chosen += counts->at(at).toInt();
                printed += counts->at(at + 1).toInt();
                previews += counts->at(at + 2).toInt();
            }
            QVERIFY2(chosen > 0, "no menu item was chosen");
            QVERIFY2(printed > 0 && previews > 0, "no print button was pressed or opened its preview");
        }
        static const QRegularExpression makes(QString::fromLatin1(R"re(new\s+QMenu\b)re"));
        QStringList stale;
        const QStringList missing = reachedfiles::unreached(makes, m_reached, menupresses::leftOut(), &stale,
                                                            QStringLiteral("menus"));
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("these make no menu now: ") + stale.join(QLatin1Char(' '))));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no item of these menus was chosen:\n")
                                               + missing.join(QLatin1Char('\n'))));
    }
};
