/*
 * Lists the pages that walking tests visit as data rows, builds any one of them in a reused test
 * world, and checks that the texts on its cards do not cross. The free functions turn the
 * registry, builder and route tables into names or keys; those keys come back to the fixture,
 * which makes the widget. A row runs start, then a make or open call, then the measuring, then
 * endRow; endRun follows the last row. The world outlives a row and is renewed by the next start,
 * while the hooks are filled afresh in every start. The make and open calls rely on a start that
 * returned true, since they use the world and hooks without checking them.
 */
#include "WalkFixture.h"

#include "BuilderPages.h"
#include "FakeWindowManager.h"
#include "RegisteredScreens.h"

#include "Account.h"
#include "Admin/Attendance/ReportScreen.h"
#include "Admin/RisingSheet.h"
#include "Admin/StudentDetails.h"
#include "Services/Scheduler.h"
#include "UI/AppRouter.h"
#include "UI/Design/Card.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellBranding.h"
#include "Widget/ElidedLabel.h"
#include "Widget/VirtualColumn.h"
#include "main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QToolButton>
#include <QtTest>

namespace walk {

// The visited screens come first with their own role. With withUnlisted, each registered name that
// is neither visited nor left out on purpose follows as an admin page marked as showing no server
// text.
QList<Page> registeredPages(bool withUnlisted)
{
    QList<Page> pages;
    QStringList named;
    for (const auto& [screen, role, shows] : registeredscreens::visited()) {
        pages.append({screen, role, shows});
        named.append(screen);
    }
    if (withUnlisted) {
        // These hooks are thrown away; the call is made for the registration, which has to run
        // before the names are read so that the screens it adds are among them.
        ShellHooks hooks;
        velmora::registerShellScreens(hooks);
        for (const QString& name : screens::names()) {
            if (!named.contains(name) && !registeredscreens::leftOut().contains(name))
                pages.append({name, QStringLiteral("admin"), false});
        }
    }
    return pages;
}

QList<Page> builderPages(bool withForms)
{
    QList<builderpages::BuilderPage> built = builderpages::pages();
    if (withForms)
        built += builderpages::formPages();
    QList<Page> pages;
    for (const builderpages::BuilderPage& page : built)
        pages.append({page.name, page.role, page.showsServerText});
    return pages;
}

// Looks only at the visited table, so a screen taken in through withUnlisted gets admin here too,
// the same role registeredPages gives it.
QString roleOf(const QString& screen)
{
    for (const auto& [name, role, shows] : registeredscreens::visited()) {
        Q_UNUSED(shows)
        if (name == screen)
            return role;
    }
    return QStringLiteral("admin");
}

// Names the registered screens that neither page list covers and that are not left out on purpose.
// An empty result means every registered name is accounted for.
QStringList unwalkedScreens()
{
    ShellHooks hooks;
    velmora::registerShellScreens(hooks);
    QStringList named;
    for (const Page& page : registeredPages() + builderPages())
        named << page.name;
    const QHash<QString, QString> left = registeredscreens::leftOut();
    QStringList unnamed;
    for (const QString& name : screens::names()) {
        if (!named.contains(name) && !left.contains(name))
            unnamed << name;
    }
    return unnamed;
}

// Makes one row for each page, language and theme: 3 pages in 2 languages and 2 themes give 12
// rows. The caller names the page column, so its QFETCH must use that same name. A null keep lets
// every row through.
void addRows(const char* pageColumn, const QList<Page>& pages, const QStringList& languages, const QStringList& themes,
             const std::function<bool(const Page& page, const QString& language)>& keep)
{
    // The order and types of these columns must match the values streamed into newRow below, or
    // QTest stops on the mismatch.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>(pageColumn);
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("showsServerText");
    for (const Page& page : pages) {
        for (const QString& language : languages) {
            // Asked before the themes are gone through, so a refusal drops the page in that
            // language for all themes.
            if (keep && !keep(page, language))
                continue;
            for (const QString& theme : themes) {
                // Language and theme enter the row's name only when they vary: a page "x" in two
                // languages and one theme gives "x, ar" and the like, without the theme.
                QString name = page.name;
                if (languages.size() > 1)
                    name += QStringLiteral(", ") + language;
                if (themes.size() > 1)
                    name += QStringLiteral(", ") + theme;
                QTest::newRow(qPrintable(name)) << page.role << page.name << language << theme << page.showsServerText;
            }
        }
    }
}

// The splash and home routes are left out. A route without a name is listed by its path.
QList<Route> routes()
{
    QList<Route> list;
    const QList<RouteDefinition>& table = router::routes();
    for (int i = 0; i < table.size(); ++i) {
        const RouteDefinition& route = table.at(i);
        if (route.page == RoutePage::Splash || route.page == RoutePage::Home)
            continue;
        // The number kept is the place in the full table, not in this shorter list, because
        // makeShellPage looks up "route:<number>" in the full table. With two skipped routes ahead
        // of it, the first entry here would carry 2.
        list.append({route.name.isEmpty() ? route.path : route.name, i, route.page});
    }
    return list;
}

int mainPages()
{
    return ShellContext::mainPageCount();
}

// The text a widget shows as a box of text, empty for any other widget.
static QString boxText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* elided = qobject_cast<const ElidedLabel*>(widget))
        return elided->text();
    // Must come before the general button case: an icon-only tool button can hold a text that it
    // does not draw, and that text would count as a box on the card.
    if (const auto* tool = qobject_cast<const QToolButton*>(widget); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return {};
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

// What of widget shows inside card: its rectangle cut by each widget from
// it up to the card, in the card's coordinates.
static QRect shownInCard(const QWidget* widget, const QWidget* card)
{
    QRect shown = widget->rect();
    // Each step cuts by the widget's own rectangle, then moves into its parent's coordinates. A
    // 100x20 label at 80,5 in a 150x40 holder at 10,30 becomes 80,5 100x20, is cut to 70 wide by
    // the holder, and ends at 90,35 70x20. The loop stops before the card, whose rectangle makes
    // the last cut.
    for (const QWidget* at = widget; at && at != card; at = at->parentWidget())
        shown = shown.intersected(at->rect()).translated(at->pos());
    return shown.intersected(card->rect());
}

static QString describeBox(const QWidget* widget, const QRect& box)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(name, boxText(widget).left(30).simplified())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

// Gives one line for each pair of visible texts whose shown parts share pixels within a card.
// Cards are the root if it is one, the direct children of every VirtualColumn, and every Card
// below the root.
QStringList overlappingCardTexts(QWidget* root)
{
    QList<QWidget*> cards;
    if (auto* card = qobject_cast<Card*>(root))
        cards.append(card);
    for (VirtualColumn* column : root->findChildren<VirtualColumn*>()) {
        for (QWidget* entry : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            cards.append(entry);
    }
    for (Card* card : root->findChildren<Card*>())
        cards.append(card);
    QStringList faults;
    QSet<const QWidget*> seen;
    for (QWidget* card : std::as_const(cards)) {
        // A Card that is also a direct child of a column is gathered twice, so seen keeps its
        // faults from being reported twice.
        if (seen.contains(card) || !card->isVisible())
            continue;
        seen.insert(card);
        QList<std::pair<QWidget*, QRect>> boxes;
        for (QWidget* widget : card->findChildren<QWidget*>()) {
            if (!widget->isVisible() || boxText(widget).trimmed().isEmpty())
                continue;
            // The cut rectangle is compared, not the whole widget, so text scrolled or clipped out
            // of sight cannot cross anything.
            const QRect shown = shownInCard(widget, card);
            if (!shown.isEmpty())
                boxes.append({widget, shown});
        }
        const QString cardName = QString::fromLatin1(card->metaObject()->className()) + QLatin1Char('#')
                                 + card->objectName();
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a box with itself. Boxes that
            // merely touch do not intersect: one covering x 0 to 99 and one starting at 100 pass.
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const auto& [a, boxA] = boxes.at(i);
                const auto& [b, boxB] = boxes.at(j);
                // A text inside another's box (a label on a button) is part of it.
                if (a->isAncestorOf(b) || b->isAncestorOf(a) || !boxA.intersects(boxB))
                    continue;
                faults << QStringLiteral("%1: %2 crosses %3").arg(cardName, describeBox(a, boxA), describeBox(b, boxB));
            }
        }
    }
    return faults;
}

const QList<int>& cardWidths()
{
    static const QList<int> widths{500, 1280, 1920};
    return widths;
}

// Readies the world for one row, and returns false with the world's error logged when it cannot be
// built. A ready world is renewed; otherwise the old one is destroyed before its successor is
// made. An empty theme leaves the world's own.
bool WalkFixture::start(const Setting& setting)
{
    if (m_world && m_world->ready) {
        m_world->renew(setting.role, setting.language, setting.size);
    } else {
        m_world.reset();
        // The fresh in-memory store is put in place before the world is built, so the world starts
        // with it.
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        m_world = std::make_unique<hometest::World>(setting.role, setting.language, setting.size);
        if (!m_world->ready) {
            qWarning("%s", qPrintable(m_world->error));
            return false;
        }
    }
    if (!setting.theme.isEmpty())
        m_world->scope->setTheme(apptheme::themeFor(setting.theme, QString(), true));
    if (setting.hostileText)
        m_world->server().setHostileText(true);
    // Emptied first so that no hook of an earlier row stays behind, and filled before the shell
    // context below is handed them.
    m_hooks = {};
    velmora::registerShellScreens(m_hooks);
    if (setting.shell)
        m_shell = std::make_unique<ShellContext>(m_provider, m_hooks, std::make_shared<ManualScheduler>(),
                                                 std::make_shared<FakeWindowManager>(),
                                                 ShellBranding::fromSettings(appSettings()));
    return true;
}

// The arguments are drawn from the data of the running test server, so the world must exist by
// now.
QWidget* WalkFixture::makeScreen(const QString& screen)
{
    return screens::make(screen, registeredscreens::argumentsFor(screen, m_world->server().data()));
}

// Keys are "main<number>", "account", "admin", "notifications" or "route:<number>"; for instance
// "main2" asks for main page 2. An unknown key gives null, and so does a route number outside the
// table or a route asked for without a shell context.
QWidget* WalkFixture::makeShellPage(const QString& key)
{
    if (key.startsWith(QLatin1String("main")))
        return m_hooks.mainPage(key.mid(4).toInt(), nullptr);
    if (key == QLatin1String("account"))
        return m_hooks.accountPage();
    if (key == QLatin1String("admin"))
        return m_hooks.adminPage();
    if (key == QLatin1String("notifications"))
        return m_hooks.notificationsPage(QStringLiteral("school"));
    if (key.startsWith(QLatin1String("route:"))) {
        const QList<RouteDefinition>& table = router::routes();
        const int index = key.mid(6).toInt();
        if (index < 0 || index >= table.size() || !m_shell)
            return nullptr;
        const RouteDefinition& route = table.at(index);
        // Every parameter of the path gets a value a tap hands over.
        RouteParams params;
        // A path such as "a/:id/:type" yields id = "1" and type = "All"; the colon is dropped from
        // the parameter's name, and plain segments add nothing.
        for (const QString& segment : route.path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (segment.startsWith(QLatin1Char(':')))
                params.insert(segment.mid(1), segment == QLatin1String(":type") ? QStringLiteral("All") : QStringLiteral("1"));
        }
        return buildRoutePage(*m_shell, {route.page, route.parentPath + QLatin1Char('/') + route.path, params});
    }
    return nullptr;
}

// Waits for the server and page to go quiet, then keeps the event loop running for paintMs more so
// that late painting is done before anything is measured.
void WalkFixture::waitSettled(const QWidget* page, int paintMs)
{
    hometest::waitUntilQuiet(m_world->server(), 500, 10000, page, 50);
    QTest::qWait(paintMs);
}

void WalkFixture::showAndSettle(QWidget* page, int paintMs)
{
    m_world->show(page);
    waitSettled(page, paintMs);
}

// Changes the width only. The navigator is given the window's new rectangle by hand, and the
// pending layout requests are delivered at once, so the cards have their new geometry before the
// waiting starts.
void WalkFixture::resizeWindow(int width)
{
    m_world->window->resize(width, m_world->window->height());
    m_world->navigator->setGeometry(m_world->window->rect());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A new width loads nothing but the pictures of cards brought into view.
    hometest::waitUntilQuiet(m_world->server(), 150, 5000, m_world->navigator, 25);
    QTest::qWait(30);
}

// Each fault is led by its width, as in "500 px: ". The window is left at the last width, 1920, so
// a caller that measures afterwards must set its own.
QStringList WalkFixture::overlappingCardTextsAtWidths(QWidget* page)
{
    QStringList faults;
    for (int width : cardWidths()) {
        resizeWindow(width);
        for (const QString& fault : overlappingCardTexts(page))
            faults << QString::number(width) + QStringLiteral(" px: ") + fault;
    }
    return faults;
}

// The crossings are logged one by one first, because the failure message carries only their
// number. QVERIFY2 returns from this method alone; the calling test runs on unless it checks for
// the failure itself.
void WalkFixture::verifyCardTextsApart(QWidget* page, const QString& what)
{
    const QStringList faults = overlappingCardTextsAtWidths(page);
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(what + QStringLiteral(": %1 texts cross").arg(faults.size())));
}

// Waits until shown holds; false, with what did not show logged, when it
// did not within timeoutMs.
static bool waitShown(const std::function<bool()>& shown, const char* what, int timeoutMs = 5000)
{
    if (QTest::qWaitFor(shown, timeoutMs))
        return true;
    qWarning("%s did not show", what);
    return false;
}

account::StudentSwitcher* WalkFixture::openStudentSwitcher(int paintMs)
{
    // The second student is put into the session before the account page is made, so the page
    // finds it there while it is built.
    session().student2 = true;
    session().userLoginFullname2 = QStringLiteral("سارة كريم");
    auto* page = qobject_cast<Account*>(m_hooks.accountPage());
    if (!page)
        return nullptr;
    showAndSettle(page);
    account::StudentSwitcher* shown = page->showStudentSwitcher();
    if (!shown || !waitShown([shown] { return shown->menu()->item(2)->isVisible(); }, "the switcher's names"))
        return nullptr;
    QTest::qWait(paintMs);
    return shown;
}

QWidget* WalkFixture::openGradeReportTicked(int paintMs)
{
    QWidget* page = screens::make(QStringLiteral("examDegreeReport"), {});
    if (!page)
        return nullptr;
    showAndSettle(page);
    QList<QWidget*> cards;
    // The condition also fills cards, so the click below uses the very list that ended the wait.
    if (!waitShown([&] { return !(cards = page->findChildren<QWidget*>(QStringLiteral("reportExamCard"))).isEmpty(); },
                   "the grade report's exams", 10000))
        return nullptr;
    QTest::mouseClick(cards.first(), Qt::LeftButton, {}, QPoint(cards.first()->width() / 2, 6));
    // The chip appearing shows that the click took effect; without it the report would be returned
    // unticked.
    if (!waitShown([page] { return !page->findChildren<QWidget*>(QStringLiteral("selectedExamChip")).isEmpty(); },
                   "the ticked exam's chip"))
        return nullptr;
    QTest::qWait(paintMs);
    return page;
}

QWidget* WalkFixture::openReportTeachersTab(int paintMs)
{
    auto* report = qobject_cast<ReportScreen*>(screens::make(QStringLiteral("ReportScreen")));
    if (!report)
        return nullptr;
    showAndSettle(report);
    if (!waitShown([report] { return !report->isLoading(); }, "the attendance reports", 10000))
        return nullptr;
    // The tab is switched only once loading has ended. Tabs count from zero, so this is the third.
    report->setCurrentTab(2);
    if (!report->teacherTab())
        return nullptr;
    QTest::qWait(paintMs);
    return report;
}

// Opens screen, presses the button with the object name button and returns the sheet that rises,
// or null when any step does not show in time.
StudentSheet* WalkFixture::openDetailsSheet(const QString& screen, const QString& button, int paintMs)
{
    QWidget* page = screens::make(screen, {});
    if (!page)
        return nullptr;
    showAndSettle(page);
    QAbstractButton* press = nullptr;
    // The button must be visible as well as present, since a page can hold it hidden while it
    // loads. The condition leaves the found button in press for the click.
    if (!waitShown([&] { return (press = page->findChild<QAbstractButton*>(button)) && press->isVisible(); },
                   "the details button", 10000))
        return nullptr;
    press->click();
    if (!waitShown([page] { return !StudentSheet::openSheets(page).isEmpty(); }, "the details sheet"))
        return nullptr;
    // The sheet counts as open while it is still rising, so its entering time is waited out on top
    // of paintMs; otherwise it would be measured on its way up.
    QTest::qWait(RisingSheet::kEnterMs + paintMs);
    return StudentSheet::openSheets(page).constLast();
}

// Drops the row's shell context but keeps the world, which the next start renews. Works without a
// world too, passing null for its window.
void WalkFixture::endRow()
{
    hometest::closeStrayWindows(m_world ? m_world->window.get() : nullptr);
    m_shell.reset();
}

// The shell context goes before the world, and the secure store is taken away last, so it is still
// in place while both are torn down.
void WalkFixture::endRun()
{
    m_shell.reset();
    m_world.reset();
    services().setSecureStore(nullptr);
}

} // namespace walk
