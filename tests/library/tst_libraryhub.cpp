// The student area's hub: the junior classes, the sixth tab by role, the
// labels in both languages, the pages made and released with the tabs (and
// their providers closed and loaded again), the later pages asked from the
// screen registry, and the announcement screens registered by name.

#include "../home/HomeTestSupport.h"
#include "TestMain.h"

#include "Providers/Library/AdsShowAll_Provider.h"
#include "Widget/EmptyPage.h"
#include "library/AdsHomework.h"
#include "library/AdsSchedule.h"
#include "library/AdsShow.h"
#include "library/Library.h"
#include "localization/Languages.h"

#include <QSet>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

namespace libraryhub_test {

// Every announcement list is asked from this one path, told apart by the type in the query, so the
// tests look at the queries and not only at the number of requests.
const QString kAdsPath = QStringLiteral("API/Ads/Ads_Show.php");

// The names of the later student-area pages the hub asks the registry for.
const QStringList kLaterPages{QStringLiteral("Complaints"), QStringLiteral("Report"), QStringLiteral("Unit"),
                              QStringLiteral("Unit_Admin")};

// Callers use the index in this list as the tab number, so the hub has to create its buttons in
// tab order. Without a bar the list is empty, and callers check its size before they index it.
QList<QAbstractButton*> hubTabs(Library* hub)
{
    QWidget* bar = hub->findChild<QWidget*>(QStringLiteral("libraryTabBar"));
    return bar ? bar->findChildren<QAbstractButton*>(QStringLiteral("libraryTab")) : QList<QAbstractButton*>{};
}

using hometest::tap;

using hometest::swipe;

// Counts the requests for the All list, whatever else their query holds: one query with type=All
// and one with type=Class give 1. A rise from 1 to 2 is how a test sees that the list was loaded
// again.
int allQueries(const SchoolServer& server)
{
    int count = 0;
    for (const QString& query : hometest::queriesTo(server, kAdsPath)) {
        if (query.contains(QStringLiteral("type=All")))
            ++count;
    }
    return count;
}

// A registered stand-in page that remembers the arguments it was made with.
struct Registered {
    // The name and the arguments are those of the latest page made, overwritten each time, while
    // made keeps counting. A count of 0 therefore proves that no page has been asked for.
    QString name;
    QVariantMap arguments;
    int made = 0;
};

// The name is captured by copy but the record by reference. The record must therefore live as long
// as the screen can still be opened; in the tests it is a local, and cleanup removes the
// registration straight after the test returns.
void registerStandIn(const QString& name, Registered& record)
{
    screens::registerScreen(name, [name, &record](const QVariantMap& arguments) -> QWidget* {
        record.name = name;
        record.arguments = arguments;
        ++record.made;
        auto* page = new QLabel(name);
        // The object name is how a test tells that the hub shows this page and not the empty one.
        page->setObjectName(QStringLiteral("standIn"));
        return page;
    });
}

} // namespace libraryhub_test

using namespace libraryhub_test;

// The World is a member here, so that start can make it and cleanup can end it. Qt Test calls
// cleanup after each test and after each data row, so no row inherits the world of the one before.
class TestLibraryHub : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void isJunior_data();
    void isJunior();
    void sixthTabByRole_data();
    void sixthTabByRole();
    void labels_data();
    void labels();
    void firstTabIsEmbeddedAnnouncementsOnAll();
    void tabsMakeAndReleasePages();
    void swipeMovesTabs();
    void leavingTabClosesItsProvider();
    void laterPagesFromRegistry_data();
    void laterPagesFromRegistry();
    void registryOpensAnnouncementScreens_data();
    void registryOpensAnnouncementScreens();

private:
    // Returns a result instead of checking by itself, because QVERIFY only leaves the function it
    // stands in. Each test wraps the call in its own QVERIFY and so stops when the world is not
    // ready.
    bool start(const QString& role, const QString& language = QStringLiteral("ar"))
    {
        // The new world is built before the assignment drops an old one. Since cleanup has emptied
        // the pointer, two worlds do not overlap as long as a test calls start once.
        m_world = std::make_unique<hometest::World>(role, language);
        if (!m_world->ready)
            qWarning("%s", qPrintable(m_world->error));
        return m_world->ready;
    }

    std::unique_ptr<hometest::World> m_world;
};

void TestLibraryHub::cleanup()
{
    // The world goes first, so the hub and its pages are destroyed while the screens they came
    // from are still registered.
    m_world.reset();
    for (const QString& name : kLaterPages)
        screens::unregisterScreen(name);
    screens::unregisterScreen(QStringLiteral("AdsShow"));
    screens::unregisterScreen(QStringLiteral("AdsHomework"));
}

void TestLibraryHub::isJunior_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("junior");
    // The eight classes that count as junior, in the exact spelling the hub compares with. The row
    // name doubles as the value, read as UTF-8.
    for (const char* level : {"أول ابتدائي", "ثاني ابتدائي", "ثالث ابتدائي", "رابع ابتدائي", "خامس ابتدائي", "KG1",
                              "KG2", "Nursery"})
        QTest::newRow(level) << QString::fromUtf8(level) << true;
    // Near misses. The match is on the whole string and on case: "KG1" is junior, while "kg1" and
    // "KG1 " with a trailing space are not, and neither is the fifth class in other words.
    QTest::newRow("sixth primary") << QStringLiteral("السادس الابتدائي") << false;
    QTest::newRow("another wording of the fifth") << QStringLiteral("الصف الخامس") << false;
    QTest::newRow("stored default") << QStringLiteral("0") << false;
    QTest::newRow("signed out") << QStringLiteral("null") << false;
    QTest::newRow("lower case kg1") << QStringLiteral("kg1") << false;
    QTest::newRow("trailing space") << QStringLiteral("KG1 ") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestLibraryHub::isJunior()
{
    QFETCH(QString, level);
    QFETCH(bool, junior);
    QCOMPARE(Library::_isJunior(level), junior);
    // The session's class answers the same.
    const QString kept = session().userLevel;
    // The overload without an argument reads the class from the session. No world is started in
    // this test, so the level found there is put back by hand at the end.
    session().userLevel = level;
    QCOMPARE(Library::_isJunior(), junior);
    session().userLevel = kept;
}

void TestLibraryHub::sixthTabByRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("level");
    // Owner is a flag of its own and not a role: the owner row signs in as a guest and still gets
    // the administrators' page.
    QTest::addColumn<bool>("owner");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("screen");
    // Empty means that the page must be made without any type argument, not with an empty one.
    QTest::addColumn<QString>("type");

    const QString all = QStringLiteral("الكل");
    const QString units = QStringLiteral("الوحدات");
    // Before: "جدول", the fourth tab's label too.
    const QString schedule = QStringLiteral("ملفات الجداول");
    const QString grid = QStringLiteral("grid_view");
    const QString book = QStringLiteral("menu_book");
    const QString clock = QStringLiteral("schedule");
    const QString adminPage = QStringLiteral("Unit_Admin");
    const QString unitPage = QStringLiteral("Unit");
    // Administrators and owners see the units admin page whatever the class.
    QTest::newRow("admin") << "admin" << "KG1" << false << all << grid << adminPage << QString();
    QTest::newRow("owner") << "guest" << "السادس الابتدائي" << true << all << grid << adminPage << QString();
    // For everyone else the class decides. Junior classes get the units, others the schedules, and
    // both open the same Unit screen, told apart only by the type: "unit" or "Schedule".
    QTest::newRow("student KG1") << "student" << "KG1" << false << units << book << unitPage << "unit";
    QTest::newRow("student Nursery") << "student" << "Nursery" << false << units << book << unitPage << "unit";
    QTest::newRow("student fifth") << "student" << "خامس ابتدائي" << false << units << book << unitPage << "unit";
    QTest::newRow("student sixth") << "student" << "السادس الابتدائي" << false << schedule << clock << unitPage
                                   << "Schedule";
    QTest::newRow("guest") << "guest" << "null" << false << schedule << clock << unitPage << "Schedule";
    // "0" and "null" are not junior classes, so the staff and guest rows fall to the schedules.
    QTest::newRow("staff") << "staff" << "0" << false << schedule << clock << unitPage << "Schedule";
}

void TestLibraryHub::sixthTabByRole()
{
    QFETCH(QString, role);
    QFETCH(QString, level);
    QFETCH(bool, owner);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QFETCH(QString, screen);
    QFETCH(QString, type);
    QVERIFY(start(role));
    // Laid over the session that start leaves for the role, and set before the hub is made.
    session().userLevel = level;
    session().ownerState = owner;

    Registered record;
    // Registered under the name this row expects. If the hub asked for another screen, the count
    // would stay at 0 and the test would fail.
    registerStandIn(screen, record);
    auto* hub = m_world->show(new Library);
    // The size is checked first because at(5) below needs six labels.
    QCOMPARE(hub->tabLabels().size(), Library::kTabCount);
    QCOMPARE(hub->tabLabels().at(5), label);
    // No two tabs share a label.
    const QStringList labels = hub->tabLabels();
    // A set drops duplicates: if the sixth label were the same as the fourth, six labels would
    // leave only five entries.
    QCOMPARE(int(QSet<QString>(labels.cbegin(), labels.cend()).size()), Library::kTabCount);
    QCOMPARE(hub->tabIcons().at(5), icon);
    // Proves that the icon name leads to a real picture; a name without one would give a null
    // pixmap.
    QVERIFY(!assets::iconPixmap(icon, Qt::black, 20).isNull());
    // Showing the hub must not make the page of a tab that is not selected. It is made by the
    // change of index below.
    QCOMPARE(record.made, 0);

    hub->setCurrentIndex(5);
    QCOMPARE(record.made, 1);
    QCOMPARE(hub->currentPage()->objectName(), QStringLiteral("standIn"));
    // The argument has to be there and be false. A missing key gives an invalid QVariant, which
    // does not equal QVariant(false).
    QCOMPARE(record.arguments.value(QStringLiteral("standalone")), QVariant(false));
    // Tested with contains, because reading a missing type as a string gives the same empty text
    // as an empty type.
    if (type.isEmpty())
        QVERIFY(!record.arguments.contains(QStringLiteral("type")));
    else
        QCOMPARE(record.arguments.value(QStringLiteral("type")).toString(), type);

    // Role and class are read when the hub is made: a later change shows in
    // the next hub only.
    session().adminState = false;
    // A hub made from these values would show the units label. In the administrator, owner and
    // schedule rows that differs from the expected label, so a hub that read the session again
    // would be caught; in the junior rows both are the same.
    session().ownerState = false;
    session().userLevel = QStringLiteral("KG2");
    QCOMPARE(hub->tabLabels().at(5), label);
}

void TestLibraryHub::labels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("english") << QStringLiteral("en")
                             << QStringList{QStringLiteral("Announcement"), QStringLiteral("Homework"),
                                            QStringLiteral("Complaints"), QStringLiteral("Schedule"),
                                            QStringLiteral("Report"), QStringLiteral("Unit")};
    QTest::newRow("arabic") << QStringLiteral("ar")
                            << QStringList{QStringLiteral("تبليغ"), QStringLiteral("واجب"),
                                           QStringLiteral("الشكاوي"), QStringLiteral("جدول"),
                                           QStringLiteral("التقرير"), QStringLiteral("الوحدات")};
}

void TestLibraryHub::labels()
{
    QFETCH(QString, language);
    QFETCH(QStringList, labels);
    QVERIFY(start(QStringLiteral("student"), language));
    // A junior class, so the sixth label is the units one in both languages.
    session().userLevel = QStringLiteral("KG2");
    auto* hub = m_world->show(new Library);
    QCOMPARE(hub->tabLabels(), labels);
    // Icons do not depend on the language, so one list serves both rows.
    QCOMPARE(hub->tabIcons(), (QStringList{QStringLiteral("campaign"), QStringLiteral("assignment"),
                                           QStringLiteral("feedback"), QStringLiteral("calendar_month"),
                                           QStringLiteral("bar_chart"), QStringLiteral("menu_book")}));
    for (const QString& icon : hub->tabIcons())
        QVERIFY2(!assets::iconPixmap(icon, Qt::black, 20).isNull(), qPrintable(icon));
    // The tabs start at the leading edge: the first tab is the right-most in
    // Arabic, the left-most in English.
    const QList<QAbstractButton*> tabs = hubTabs(hub);
    QCOMPARE(tabs.size(), Library::kTabCount);
    // Both corners are mapped to the hub, which gives them one coordinate system to be compared
    // in.
    const QPoint first = tabs.first()->mapTo(hub, QPoint(0, 0));
    const QPoint second = tabs.at(1)->mapTo(hub, QPoint(0, 0));
    // Compares two truths: the first tab lies to the right of the second exactly when the language
    // is Arabic.
    QCOMPARE(first.x() > second.x(), language == QLatin1String("ar"));
    QCOMPARE(tabs.first()->height(), Library::kTabHeight);
    QCOMPARE(hub->findChild<QWidget*>(QStringLiteral("libraryTabBar"))->height(), Library::kTabBarHeight);

    // A change of the interface language relabels the shown hub.
    const bool english = language == QLatin1String("en");
    // Switches to the language the row did not start in, so the English row must end with the
    // Arabic label and the other way round. The same hub is asked again, not a new one.
    m_world->setLanguage(english ? QStringLiteral("ar") : QStringLiteral("en"));
    QTRY_COMPARE(hub->tabLabels().first(),
                 english ? QStringLiteral("تبليغ") : QStringLiteral("Announcement"));
}

void TestLibraryHub::firstTabIsEmbeddedAnnouncementsOnAll()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* hub = m_world->show(new Library);
    QCOMPARE(hub->currentIndex(), 0);
    auto* ads = qobject_cast<AdsShow*>(hub->currentPage());
    QVERIFY(ads);
    // Inside the hub the announcements come without a frame, since the hub's own tabs stand above
    // them.
    QVERIFY(ads->isEmbedded());
    QVERIFY(!ads->frame());
    // The hub's type "class" is lower case: the screen opens on All, whose
    // list is the only one asked for.
    QCOMPARE(ads->currentIndex(), int(AdsShow::All));
    QWidget* shown = ads->currentPage();
    // The All list may be the current page itself or sit somewhere inside it; either will do.
    QVERIFY(shown && (qobject_cast<AdsAll*>(shown) || shown->findChild<AdsAll*>()));
    // At least one request has to be seen first. Without this wait the loop below could run over
    // an empty list and pass without having checked anything.
    QTRY_VERIFY_WITH_TIMEOUT(allQueries(m_world->server()) > 0, 10000);
    for (const QString& query : hometest::queriesTo(m_world->server(), kAdsPath))
        QVERIFY2(!query.contains(QStringLiteral("type=Class")), qPrintable(query));
}

void TestLibraryHub::tabsMakeAndReleasePages()
{
    QVERIFY(start(QStringLiteral("guest")));
    auto* hub = m_world->show(new Library);
    // Attached once the hub is shown, so the opening tab is not counted and the first tap gives a
    // count of 1.
    QSignalSpy changed(hub, &Library::currentChanged);
    // A QPointer turns null when its widget is destroyed, which lets the test see that a page was
    // deleted and not merely hidden.
    QPointer<QWidget> announcements = hub->currentPage();
    QVERIFY(announcements);

    const QList<QAbstractButton*> tabs = hubTabs(hub);
    QCOMPARE(tabs.size(), Library::kTabCount);
    QVERIFY(tabs.at(0)->property("selected").toBool());
    tap(tabs.at(1));
    QCOMPARE(hub->currentIndex(), 1);
    QCOMPARE(changed.count(), 1);
    // Checked without a wait: the page that was left must be gone by the time the tap returns.
    QVERIFY(announcements.isNull());
    QPointer<QWidget> homework = hub->currentPage();
    QVERIFY(qobject_cast<AdsHomework*>(homework.data()));
    QVERIFY(tabs.at(1)->property("selected").toBool());
    QVERIFY(!tabs.at(0)->property("selected").toBool());

    tap(tabs.at(3));
    QVERIFY(homework.isNull());
    QVERIFY(qobject_cast<AdsSchedule*>(hub->currentPage()));
    // The pill sits along the bottom of the selected tab, centred under it.
    QWidget* row = hub->findChild<QWidget*>(QStringLiteral("libraryTabRow"));
    QWidget* bar = hub->findChild<QWidget*>(QStringLiteral("libraryTabBar"));
    QVERIFY(row && bar);
    // The tab's area is mapped to the row that holds the tabs, to be set against the marker area
    // the bar reports.
    const QRectF selected(tabs.at(3)->mapTo(row, QPoint(0, 0)), QSizeF(tabs.at(3)->size()));
    // The marker may reach its place some time after the tap, so the check repeats until the
    // centres are less than one pixel apart. The area is read again afterwards, when it has
    // settled.
    QTRY_VERIFY(qAbs(bar->property("markerArea").toRectF().center().x() - selected.center().x()) < 1);
    const QRectF marker = bar->property("markerArea").toRectF();
    QCOMPARE(marker.bottom(), selected.bottom());
    QVERIFY(marker.width() > 0 && marker.width() < selected.width());
    // Only the shown tab's page exists.
    auto* pages = hub->findChild<QWidget*>(QStringLiteral("tabPages"));
    QVERIFY(pages);
    // Only direct children count, as a page has child widgets of its own.
    QCOMPARE(pages->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);

    // A tap on the shown tab keeps its page.
    QPointer<QWidget> schedules = hub->currentPage();
    tap(tabs.at(3));
    // The same pointer and a count still at 2, from the taps on tabs 1 and 3: a tap on the
    // selected tab neither makes the page again nor signals a change.
    QCOMPARE(schedules.data(), hub->currentPage());
    QCOMPARE(changed.count(), 2);

    // A new hub starts on the first tab.
    auto* again = m_world->show(new Library);
    // The last hub was left on tab 3, so this shows that the choice is not carried over to the
    // next one.
    QCOMPARE(again->currentIndex(), 0);
    QVERIFY(qobject_cast<AdsShow*>(again->currentPage()));
}

void TestLibraryHub::swipeMovesTabs()
{
    QVERIFY(start(QStringLiteral("guest")));
    auto* hub = m_world->show(new Library);
    // A middle tab, so that a swipe has a neighbour on both sides. No screen is registered for it
    // here, hence the empty page. The world runs in Arabic, the default of start.
    hub->setCurrentIndex(2);
    QVERIFY(qobject_cast<EmptyPage*>(hub->currentPage()));
    // In Arabic the next tab lies to the left: a drag to the right brings it.
    swipe(hub->currentPage(), false);
    QTRY_COMPARE(hub->currentIndex(), 3);
    // The opposite drag has to undo the first one, from 3 back to 2.
    swipe(hub->currentPage(), true);
    QTRY_COMPARE(hub->currentIndex(), 2);
    // A drag along the tab strip scrolls the strip, never the pages.
    swipe(hub->findChild<QWidget*>(QStringLiteral("libraryTabBar")), false);
    // No change is expected, so there is nothing to wait for. Pending events are run first so that
    // a queued page change would show up as an index other than 2.
    QApplication::processEvents();
    QCOMPARE(hub->currentIndex(), 2);
}

void TestLibraryHub::leavingTabClosesItsProvider()
{
    QVERIFY(start(QStringLiteral("student")));
    auto* hub = m_world->show(new Library);
    // The provider comes from the shared list and not from the page, so it can still be asked
    // after the page is gone.
    auto& provider = ProviderList::get<AdsShowAll_Provider>();
    // The first load must be over and counted exactly once, so that any later rise can only come
    // from the tab changes below.
    QTRY_VERIFY_WITH_TIMEOUT(allQueries(m_world->server()) == 1 && !provider.isFirstLoadRunning(), 10000);
    QVERIFY(provider.isLoadMoreAttached());

    hub->setCurrentIndex(2);
    // Leaving the tab has to detach the provider from loading more at once, without a wait. The
    // unchanged count after it shows that leaving sends no request of its own.
    QVERIFY(!provider.isLoadMoreAttached());
    QApplication::processEvents();
    QCOMPARE(allQueries(m_world->server()), 1);

    hub->setCurrentIndex(0);
    // Coming back makes the page anew: the list is asked for a second time instead of being kept,
    // and loading more is attached again.
    QTRY_VERIFY_WITH_TIMEOUT(allQueries(m_world->server()) == 2, 10000);
    QVERIFY(provider.isLoadMoreAttached());
}

void TestLibraryHub::laterPagesFromRegistry_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QVariantMap>("arguments");
    QTest::newRow("complaints")
        << 2 << QStringLiteral("Complaints")
        << QVariantMap{{QStringLiteral("asset"), QStringLiteral("assets/pdf/velmora Complaints procedure edited.pdf")}};
    QTest::newRow("report") << 4 << QStringLiteral("Report")
                            << QVariantMap{{QStringLiteral("standalone"), false}};
    // Rests on the student that start signs in not being of a junior class; for a junior one the
    // type would be "unit".
    QTest::newRow("schedules") << 5 << QStringLiteral("Unit")
                               << QVariantMap{{QStringLiteral("type"), QStringLiteral("Schedule")},
                                              {QStringLiteral("standalone"), false}};
}

void TestLibraryHub::laterPagesFromRegistry()
{
    QFETCH(int, tab);
    QFETCH(QString, screen);
    QFETCH(QVariantMap, arguments);
    QVERIFY(start(QStringLiteral("student")));

    // Nothing registered: the shared empty page of that name, without a bar.
    auto* hub = m_world->show(new Library);
    hub->setCurrentIndex(tab);
    auto* empty = qobject_cast<EmptyPage*>(hub->currentPage());
    QVERIFY(empty);
    QCOMPARE(empty->pageName(), screen);

    // Registered: the registry's page, made with the tab's arguments.
    Registered record;
    registerStandIn(screen, record);
    // A fresh hub, since the first one already shows the empty page for this tab.
    auto* registered = m_world->show(new Library);
    registered->setCurrentIndex(tab);
    QCOMPARE(record.made, 1);
    // A missing, extra or changed argument fails, because the whole map has to match.
    QCOMPARE(record.arguments, arguments);
    QCOMPARE(registered->currentPage()->objectName(), QStringLiteral("standIn"));
}

void TestLibraryHub::registryOpensAnnouncementScreens_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<int>("tab");
    // The type chooses the opening tab only when it matches exactly: "Student" opens the student
    // tab, while "student" and an empty type fall back to All.
    QTest::newRow("class block") << QStringLiteral("Class") << false << int(AdsShow::Class);
    QTest::newRow("student block") << QStringLiteral("Student") << false << int(AdsShow::Student);
    // A notification without a type, or with one in lower case.
    QTest::newRow("no type") << QString() << false << int(AdsShow::All);
    QTest::newRow("lower case") << QStringLiteral("student") << false << int(AdsShow::All);
    QTest::newRow("embedded") << QStringLiteral("All") << true << int(AdsShow::All);
}

void TestLibraryHub::registryOpensAnnouncementScreens()
{
    QFETCH(QString, type);
    QFETCH(bool, embedded);
    QFETCH(int, tab);
    QVERIFY(start(QStringLiteral("student")));
    // Shows that the previous row's registration is gone. Only then do the two checks below prove
    // that the call between them did the registering.
    QVERIFY(!screens::has(QStringLiteral("AdsShow")));
    registerStudentAreaScreens();
    QVERIFY(screens::has(QStringLiteral("AdsShow")));
    QVERIFY(screens::has(QStringLiteral("AdsHomework")));

    // The registry hands back a plain widget, so the cast also proves that the name leads to the
    // right class; anything else gives null and fails.
    auto* ads = qobject_cast<AdsShow*>(screens::make(
        QStringLiteral("AdsShow"), {{QStringLiteral("type"), type}, {QStringLiteral("embedded"), embedded}}));
    QVERIFY(ads);
    m_world->show(ads);
    QCOMPARE(ads->isEmbedded(), embedded);
    // Both sides are truth values: a screen has a frame exactly when it is not embedded.
    QCOMPARE(ads->frame() != nullptr, !embedded);
    QCOMPARE(ads->currentIndex(), tab);

    auto* homework = qobject_cast<AdsHomework*>(
        screens::make(QStringLiteral("AdsHomework"), {{QStringLiteral("embedded"), embedded}}));
    QVERIFY(homework);
    m_world->show(homework);
    QCOMPARE(homework->isEmbedded(), embedded);
    QCOMPARE(homework->frame() != nullptr, !embedded);
}

VELMORA_TEST_MAIN(TestLibraryHub)
#include "tst_libraryhub.moc"
