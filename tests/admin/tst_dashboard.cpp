// The statistics dashboard: its rules (grid columns by window width, the
// students not signed in, the storage share), and the page against the local
// school server: the figures of the answer, the grid's geometry right to
// left, the period switch that re-asks and relabels with the next answer,
// pull to refresh, the failed first load with its retry, and later visits.

#include "../home/HomeTestSupport.h"

#include "Admin/Dashboard.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/ScreenRegistry.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PullToRefresh.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>
#include <memory>

namespace dashboard_test {

// Both the request counts and the faults are keyed by this path, so it has to equal the one the
// page asks: otherwise the counts would stay at 0 and no fault would reach the page.
const QString kTotals = QStringLiteral("API/Admin_kw/Total/Total.php");
// The upper limit of a polling wait. The QTRY macros go on as soon as their condition holds, so
// only a failing check costs the full 20 seconds.
constexpr int kAnswerTimeoutMs = 20000;

// The card of one counter key ("notSignedIn" for the computed figure).
QWidget* card(const Dashboard* page, const QString& counter)
{
    // The cards share one object name, so the dynamic property "counter" is what tells them apart.
    const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("statCard"));
    for (QWidget* found : cards) {
        if (found->property("counter").toString() == counter)
            return found;
    }
    // Null for a key with no card; cardValue() turns that into a readable text, so a comparison
    // fails with a message instead of a crash.
    return nullptr;
}

QString cardValue(const Dashboard* page, const QString& counter)
{
    QWidget* found = card(page, counter);
    if (!found)
        return QStringLiteral("<no card>");
    return found->findChild<QLabel*>(QStringLiteral("statValue"))->text();
}

QString labelText(const QWidget* root, const QString& name)
{
    auto* label = root->findChild<QLabel*>(name);
    // A missing label gives its own name back, so the failed comparison says which one was not
    // found.
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QString storageValue(const Dashboard* page, const QString& stat)
{
    // Looked up in two steps, because the three storage figures each hold a label named
    // storageValue: the search has to start inside the right one.
    QWidget* found = page->findChild<QWidget*>(stat);
    return found ? labelText(found, QStringLiteral("storageValue")) : QStringLiteral("<no stat>");
}

bool showsFigures(const Dashboard* page)
{
    // Both conditions matter: the scroll area must really be on screen, and at least one card must
    // have been built from an answer.
    auto* area = page->findChild<QScrollArea*>(QStringLiteral("dashboardArea"));
    return area && area->isVisible() && page->findChild<QWidget*>(QStringLiteral("statCard"));
}

QString periodLabel(const Dashboard* page)
{
    // Read without a null check: the button has to exist from the start, even while it is hidden,
    // as after a failed load.
    return page->findChild<AppButton*>(QStringLiteral("periodButton"))->text();
}

QString title(const Dashboard* page)
{
    return page->findChild<PageFrame*>(QStringLiteral("dashboardFrame"))->title();
}

StateView* stateView(const Dashboard* page)
{
    return page->findChild<StateView*>(QStringLiteral("dashboardState"));
}

// The grids in page order.
QList<QWidget*> grids(const Dashboard* page)
{
    QList<QWidget*> found = page->findChildren<QWidget*>(QStringLiteral("statGrid"));
    // findChildren() follows the object tree, not the screen. y() is relative to the parent, so
    // this order means something only for grids with the same parent, once they are laid out.
    std::sort(found.begin(), found.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return found;
}

// A grid's cards in their order of creation (the items' order).
QList<QWidget*> gridCards(QWidget* grid)
{
    // Read from the layout and not by position, so the order stays the same when the cards are
    // mirrored right to left or wrap onto another row.
    QList<QWidget*> cards;
    for (int index = 0; index < grid->layout()->count(); ++index)
        cards.append(grid->layout()->itemAt(index)->widget());
    return cards;
}

QString total(const Json& answer, const char* key, const char* sub = "total")
{
    // Two levels deep: total(today, "Storage", "used") reads the field "used" of "Storage", and
    // without the last argument the field is "total".
    return json::field(answer[key], sub);
}

// The rule tests call static functions of Dashboard and need no server. The page tests create a
// world in m_world, wait until the figures show, and then read the widgets by object name,
// comparing them with the data the school itself serves.
class tst_Dashboard : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, also after one that failed
    // halfway.
    void cleanup()
    {
        // registeredForTheHub() registers the screen and starts by checking that it is absent, so
        // no registration may outlive a test.
        screens::unregisterScreen(QStringLiteral("Dashboard"));
        m_world.reset();
    }

    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void columnsForWidth_data();
    void columnsForWidth();
    void notSignedIn_data();
    void notSignedIn();
    void storageFraction_data();
    void storageFraction();

    void showsTheAnswersFigures();
    void gridFollowsTheWindow_data();
    void gridFollowsTheWindow();
    void periodSwitchReasksAndRelabelsWithTheAnswer();
    void pullToRefreshAsksAgainAndEndsAtOnce();
    void failedFirstLoadShowsTheFailureWithAWorkingRetry();
    void incompleteFirstAnswerShowsTheFailure();
    void laterVisitShowsTheFiguresAtOnce();
    void registeredForTheHub();
    void looksTheSameInEnglishAndDark();

private:
    // Returns null when the world could not start. A QVERIFY cannot be used here, since it returns
    // without a value, so each caller checks m_world->ready before it touches the page.
    Dashboard* open(const QString& language = QStringLiteral("ar"), QSize size = {1280, 720})
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), language, size);
        if (!m_world->ready)
            return nullptr;
        return m_world->show(new Dashboard);
    }
    // The expected figures come from the school's data and not from written-out numbers, so the
    // sample can change without breaking the tests. The type is "today" or "all", the same words
    // the page sends in its query.
    const Json& answer(const char* type) { return m_world->school().data().value("dashboard")[type]; }

    // Null in the rule tests; a page test fills it itself or through open(), and cleanup() empties
    // it.
    std::unique_ptr<hometest::World> m_world;
};

// ---- the rules

void tst_Dashboard::columnsForWidth_data()
{
    // Each limit is tested from both sides: 600 still gives 2 columns and 601 gives 3, 900 still
    // gives 3 and 901 gives 4.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("360") << 360 << 2;
    QTest::newRow("600") << 600 << 2;
    QTest::newRow("601") << 601 << 3;
    QTest::newRow("650") << 650 << 3;
    QTest::newRow("900") << 900 << 3;
    QTest::newRow("901") << 901 << 4;
    QTest::newRow("1280") << 1280 << 4;
}

void tst_Dashboard::columnsForWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(Dashboard::columnsFor(width), columns);
}

void tst_Dashboard::notSignedIn_data()
{
    // The figure is a difference of two texts, 120 - 95 = 25. When either is not a whole number
    // the result is a dash, never a guess or a partial figure.
    QTest::addColumn<QString>("students");
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QString>("expected");
    QTest::newRow("120/95") << QStringLiteral("120") << QStringLiteral("95") << QStringLiteral("25");
    QTest::newRow("equal") << QStringLiteral("43") << QStringLiteral("43") << QStringLiteral("0");
    QTest::newRow("none signed in") << QStringLiteral("43") << QStringLiteral("0") << QStringLiteral("43");
    // Spaces around a number do not spoil it.
    QTest::newRow("spaces around") << QStringLiteral(" 120 ") << QStringLiteral("95") << QStringLiteral("25");
    QTest::newRow("students not a number") << QStringLiteral("كثير") << QStringLiteral("95") << QStringLiteral("—");
    QTest::newRow("signed in not a number") << QStringLiteral("120") << QStringLiteral("null") << QStringLiteral("—");
    // A number, but not a whole one: the dash is expected, not 25.5.
    QTest::newRow("decimal") << QStringLiteral("120.5") << QStringLiteral("95") << QStringLiteral("—");
    QTest::newRow("empty") << QString() << QStringLiteral("95") << QStringLiteral("—");
}

void tst_Dashboard::notSignedIn()
{
    QFETCH(QString, students);
    QFETCH(QString, signedIn);
    QFETCH(QString, expected);
    QCOMPARE(Dashboard::notSignedIn(students, signedIn), expected);
}

void tst_Dashboard::storageFraction_data()
{
    // The share is used / total held between 0 and 1: 30 / 120 = 0.25, while 150 / 120 = 1.25 is
    // cut to 1.
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("total");
    QTest::addColumn<qreal>("fraction");
    QTest::newRow("30/120") << QStringLiteral("30") << QStringLiteral("120") << 0.25;
    QTest::newRow("decimals") << QStringLiteral("12.5") << QStringLiteral("50") << 0.25;
    QTest::newRow("used above total") << QStringLiteral("150") << QStringLiteral("120") << 1.0;
    // A total of 0 must give an empty bar and not a division by zero.
    QTest::newRow("total 0") << QStringLiteral("30") << QStringLiteral("0") << 0.0;
    // A total that is not a plain number acts as 1: 30 / 1 is cut to 1, and in the next row 0.4 /
    // 1 stays 0.4.
    QTest::newRow("total with a unit") << QStringLiteral("30") << QStringLiteral("120 GB") << 1.0;
    QTest::newRow("total with a unit, used below 1") << QStringLiteral("0.4") << QStringLiteral("120 GB") << 0.4;
    // A used amount that cannot be read counts as 0, so the bar is empty: 0 / 50 = 0. A total with
    // a unit behaves differently.
    QTest::newRow("used with a unit") << QStringLiteral("12.4 GB") << QStringLiteral("50") << 0.0;
    // -5 / 50 = -0.1 is raised to 0.
    QTest::newRow("negative used") << QStringLiteral("-5") << QStringLiteral("50") << 0.0;
    QTest::newRow("nothing yet") << QStringLiteral("0") << QStringLiteral("0") << 0.0;
}

void tst_Dashboard::storageFraction()
{
    QFETCH(QString, used);
    QFETCH(QString, total);
    QFETCH(qreal, fraction);
    // For floating-point values QCOMPARE allows a tiny difference relative to the smaller one, so
    // the rows that expect 0 accept nothing but 0.
    QCOMPARE(Dashboard::storageFraction(used, total), fraction);
}

// ---- the page

void tst_Dashboard::showsTheAnswersFigures()
{
    Dashboard* page = open();
    QVERIFY2(m_world, "no world");
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The first visit of the run waits for the answer.
    QCOMPARE(title(page), QStringLiteral("جاري التحميل..."));
    // The wait keeps the event loop running, which is what lets the answer arrive and the cards be
    // built.
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);

    // Comparing the whole list also proves that the page asked exactly once.
    QCOMPARE(hometest::queriesTo(m_world->server(), kTotals),
             QStringList{QStringLiteral("code=25-26&type=today&version=") + m_world->school().settings().appVersion});
    QCOMPARE(title(page), QStringLiteral("لوحة التحكم — الاجمالي الكلي"));
    QCOMPARE(periodLabel(page), QStringLiteral("اليوم فقط"));
    QVERIFY(page->findChild<AppButton*>(QStringLiteral("periodButton"))->isVisible());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("dashboardLoadingRing"))->isVisible());

    const Json& today = answer("today");
    // Each word is both the card's "counter" property and the key in the answer. These twenty and
    // the computed notSignedIn make the 21 cards of the six grids below.
    const QStringList counters{QStringLiteral("Book"), QStringLiteral("Staff"), QStringLiteral("Classes"),
                               QStringLiteral("Activities"), QStringLiteral("Degree"), QStringLiteral("Report"),
                               QStringLiteral("Unit"), QStringLiteral("Ads"), QStringLiteral("Student"),
                               QStringLiteral("Student_Login"), QStringLiteral("Image"), QStringLiteral("Video"),
                               QStringLiteral("News"), QStringLiteral("Event"), QStringLiteral("notifi_total"),
                               QStringLiteral("notifi_today"), QStringLiteral("usersActiveToday"),
                               QStringLiteral("Contact"), QStringLiteral("versionTrue"), QStringLiteral("versionFalse")};
    // The temporary byte array lives until the end of the full statement, so the pointer passed to
    // total() stays valid during the call.
    for (const QString& counter : counters)
        QCOMPARE(cardValue(page, counter), total(today, counter.toUtf8().constData()));
    // This figure is not in the answer: the page derives it as Student minus Student_Login.
    QCOMPARE(cardValue(page, QStringLiteral("notSignedIn")),
             QString::number(total(today, "Student").toInt() - total(today, "Student_Login").toInt()));
    QCOMPARE(card(page, QStringLiteral("notSignedIn"))->findChild<ElidedLabel*>(QStringLiteral("statLabel"))->text(),
             QStringLiteral("لم يسجل"));

    // Six grids: 4, 4, 3, 4, 4 and 2 cards.
    const QList<QWidget*> found = grids(page);
    // Checked before the loop, which reads one entry of the six sizes for each grid.
    QCOMPARE(found.size(), 6);
    const QList<int> sizes{4, 4, 3, 4, 4, 2};
    for (int index = 0; index < found.size(); ++index)
        QCOMPARE(gridCards(found.at(index)).size(), sizes.at(index));

    auto* wide = page->findChild<QWidget*>(QStringLiteral("loginWideCard"));
    QVERIFY(wide);
    QCOMPARE(labelText(wide, QStringLiteral("wideCaption")), QStringLiteral("أجمالي تسجيل دخول الطلاب  /  اليوم"));
    QCOMPARE(labelText(wide, QStringLiteral("wideValue")), total(today, "login"));
    QCOMPARE(labelText(page, QStringLiteral("versionLine")),
             QStringLiteral("الاصدار الحالي: ") + m_world->school().settings().appVersion + QStringLiteral(" v"));

    // The storage texts exactly as sent; with units they do not divide.
    QCOMPARE(storageValue(page, QStringLiteral("storageTotal")), total(today, "Storage", "total"));
    QCOMPARE(storageValue(page, QStringLiteral("storageUsed")), total(today, "Storage", "used"));
    QCOMPARE(storageValue(page, QStringLiteral("storageFree")), total(today, "Storage", "free"));
    // Both sides use the same function, so this checks only that the bar receives the right two
    // texts; the arithmetic has its own test in storageFraction().
    QCOMPARE(page->findChild<QWidget*>(QStringLiteral("storageBar"))->property("fraction").toReal(),
             Dashboard::storageFraction(total(today, "Storage", "used"), total(today, "Storage", "total")));

    // Headings in their order.
    QList<QWidget*> headers = page->findChildren<QWidget*>(QStringLiteral("sectionHeader"));
    // Sorted by position for the same reason as in grids(): the object tree does not promise the
    // order on screen.
    std::sort(headers.begin(), headers.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QStringList titles;
    for (const QWidget* header : headers)
        titles.append(header->property("title").toString());
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(titles, (QStringList{QStringLiteral("المحتوى التعليمي"), QStringLiteral("الملفات والتقارير"),
                                  QStringLiteral("تسجيل دخول الطلاب"), QStringLiteral("الوسائط والأقسام الأخرى"),
                                  QStringLiteral("بيانات اخرى"), QStringLiteral("أستخدام الاصدارات"),
                                  QStringLiteral("مساحة التخزين")}));
}

void tst_Dashboard::gridFollowsTheWindow_data()
{
    // The same limits as in columnsForWidth(), here measured on the laid-out cards of a real
    // window.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("600") << 600 << 2;
    QTest::newRow("601") << 601 << 3;
    QTest::newRow("650") << 650 << 3;
    QTest::newRow("900") << 900 << 3;
    QTest::newRow("901") << 901 << 4;
    QTest::newRow("950") << 950 << 4;
}

void tst_Dashboard::gridFollowsTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    Dashboard* page = open(QStringLiteral("ar"), QSize(width, 800));
    QVERIFY2(m_world && m_world->ready, "no server");
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    // If the window did not get the width asked for, the column count below would be judged
    // against the wrong row.
    QCOMPARE(page->window()->width(), width);

    // The first grid holds four cards: the first row takes `columns` of them.
    QWidget* grid = grids(page).first();
    QTRY_VERIFY(grid->height() > 0);
    const QList<QWidget*> cards = gridCards(grid);
    QCOMPARE(cards.size(), 4);
    // The grid lays its cards out again once the resize has reached it.
    const auto firstRow = [&cards] {
        // Counts the cards level with the first one. At 601 px three share its y and the fourth is
        // lower, so the result is 3. It is worked out again at each poll.
        int count = 0;
        for (const QWidget* card : cards)
            count += card->y() == cards.first()->y() ? 1 : 0;
        return count;
    };
    // With four columns this already holds before the layout, when the cards lie on top of each
    // other, so the wait for the card's shape below is needed too.
    QTRY_COMPARE(firstRow(), columns);

    const QWidget* first = cards.at(0);
    const QWidget* second = cards.at(1);
    // Width 2.5 times the height (to the pixel), 10 px apart, once the grid
    // has laid the cards out (before that they all sit at its origin).
    QTRY_VERIFY(qAbs(first->width() - 2.5 * first->height()) <= 2.5);
    // The height is a whole number of pixels, and one pixel of height is worth 2.5 of width. A
    // card of 201 x 80 is off by 1 and passes.
    QVERIFY2(qAbs(first->width() - 2.5 * first->height()) <= 2.5,
             qPrintable(QStringLiteral("%1 x %2").arg(first->width()).arg(first->height())));
    // Right to left: the first card on the right, the next to its left.
    QCOMPARE(first->geometry().right() + 1, grid->width());
    // Measured from the right edge of the second card to the left edge of the first, so it comes
    // to 10 only if the second is on the left.
    QCOMPARE(first->x() - (second->x() + second->width()), 10);
    if (columns < 4) {
        // The card at index `columns` is the first of the second row: with 3 columns the fourth
        // card, which belongs right under the first. With 4 columns there is no such card.
        const QWidget* wrapped = cards.at(columns);
        QCOMPARE(wrapped->y() - (first->y() + first->height()), 10);
        QCOMPARE(wrapped->x(), first->x());
    }
    // The grid is as high as its rows and the cards are all inside it.
    const int rows = (4 + columns - 1) / columns;
    // The division above rounds up: 3 columns give (4 + 3 - 1) / 3 = 2 rows and a height of two
    // cards plus one gap of 10; 4 columns give 7 / 4 = 1 row and no gap.
    QCOMPARE(grid->height(), rows * first->height() + (rows - 1) * 10);
    // QRect::bottom() is the last row of pixels inside the card, so it has to stay strictly below
    // the grid's height.
    QVERIFY(first->x() >= 0 && cards.last()->geometry().bottom() < grid->height());
}

void tst_Dashboard::periodSwitchReasksAndRelabelsWithTheAnswer()
{
    Dashboard* page = open();
    QVERIFY2(m_world && m_world->ready, "no server");
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    const Json& today = answer("today");
    const Json& all = answer("all");
    // If both answers held the same number, the checks below could not tell which of them is on
    // show.
    QVERIFY(total(today, "Activities") != total(all, "Activities"));
    auto* wide = page->findChild<QWidget*>(QStringLiteral("loginWideCard"));

    // The answer for "all" is held back: until it comes nothing changes.
    Fault slow;
    // Long enough for the checks that must run before the answer, and well within the time limit
    // of the waits.
    slow.delayMs = 3000;
    slow.times = 1;
    m_world->server().setFault(kTotals, slow);
    hometest::tap(page->findChild<AppButton*>(QStringLiteral("periodButton")));
    // The provider takes the new type at the tap, while the page goes on showing the type of its
    // last answer. The two differ until the new answer is in.
    QCOMPARE(ProviderList::get<Admin_Dashboard_Provider>().type(), QStringLiteral("all"));
    QCOMPARE(periodLabel(page), QStringLiteral("اليوم فقط"));
    // The first load and the switch make two. This waits for the request to reach the server, not
    // for its delayed answer.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 2, kAnswerTimeoutMs);
    QCOMPARE(m_world->server().requestsTo(kTotals).last().queryValue(QStringLiteral("type")), QStringLiteral("all"));
    QCOMPARE(periodLabel(page), QStringLiteral("اليوم فقط"));
    QCOMPARE(cardValue(page, QStringLiteral("Activities")), total(today, "Activities"));
    QCOMPARE(page->shownType(), QStringLiteral("today"));

    // The new label is the sign that the answer has been shown; the checks after it need no wait
    // of their own.
    QTRY_COMPARE_WITH_TIMEOUT(periodLabel(page), QStringLiteral("أحصائية كلية"), kAnswerTimeoutMs);
    // Looked up again, so the test does not depend on whether the page keeps this card or builds a
    // new one.
    wide = page->findChild<QWidget*>(QStringLiteral("loginWideCard"));
    QCOMPARE(labelText(wide, QStringLiteral("wideCaption")), QStringLiteral("أجمالي تسجيل دخول الطلاب  /  الكلية"));
    QCOMPARE(labelText(wide, QStringLiteral("wideValue")), total(all, "login"));
    QCOMPARE(cardValue(page, QStringLiteral("Activities")), total(all, "Activities"));
    QCOMPARE(title(page), QStringLiteral("لوحة التحكم — الاجمالي الكلي"));

    // And back: the cached "today" answer comes at once.
    hometest::tap(page->findChild<AppButton*>(QStringLiteral("periodButton")));
    QTRY_COMPARE_WITH_TIMEOUT(periodLabel(page), QStringLiteral("اليوم فقط"), kAnswerTimeoutMs);
    QCOMPARE(cardValue(page, QStringLiteral("Activities")), total(today, "Activities"));
    // Showing the cached figures does not replace asking: a third request still goes out for
    // "today".
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 3, kAnswerTimeoutMs);
    QCOMPARE(m_world->server().requestsTo(kTotals).last().queryValue(QStringLiteral("type")), QStringLiteral("today"));
}

void tst_Dashboard::pullToRefreshAsksAgainAndEndsAtOnce()
{
    Dashboard* page = open();
    QVERIFY2(m_world && m_world->ready, "no server");
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    // The first load's request has to be counted before the pull, so that the second one can only
    // come from the pull.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 1, kAnswerTimeoutMs);
    // The spy must be in place before trigger(), because the signal is expected during that very
    // call and is counted right after it.
    QSignalSpy finished(page->pullToRefresh(), &PullToRefresh::refreshFinished);
    page->pullToRefresh()->trigger();
    QCOMPARE(finished.count(), 1);
    QVERIFY(!page->pullToRefresh()->isRefreshing());
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 2, kAnswerTimeoutMs);
    // The figures stay on show during a refresh; the page does not fall back to its loading state.
    QVERIFY(showsFigures(page));
}

void tst_Dashboard::failedFirstLoadShowsTheFailureWithAWorkingRetry()
{
    // Built here and not with open(), which shows the page at once: the fault has to be in place
    // before the page's first request.
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    Fault fault;
    // No number of times is set, so the fault also meets the first retry and lasts until
    // clearFaults().
    fault.status = 500;
    fault.body = QByteArrayLiteral("{\"error\":true}");
    m_world->server().setFault(kTotals, fault);
    auto* page = m_world->show(new Dashboard);

    StateView* state = stateView(page);
    QTRY_COMPARE_WITH_TIMEOUT(state->state(), StateView::Failure, kAnswerTimeoutMs);
    QVERIFY(state->isVisible());
    // The reader's own words for the failure, naming the status.
    QCOMPARE(state->messageLabel()->text(), ProviderList::get<Admin_Dashboard_Provider>().failure());
    QVERIFY2(state->messageLabel()->text().contains(QStringLiteral("500")), qPrintable(state->messageLabel()->text()));
    QVERIFY(state->retryButton()->isVisible());
    QVERIFY(!page->findChild<AppButton*>(QStringLiteral("periodButton"))->isVisible());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("dashboardLoadingRing"))->isVisible());
    // A failed first load must leave no card behind, not even an empty one.
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("statCard")));

    // A retry that fails again comes back to the failure.
    hometest::tap(state->retryButton());
    // Compared without waiting: the retry has to leave the failure at the tap, before its request
    // is answered.
    QCOMPARE(state->state(), StateView::Loading);
    QCOMPARE(title(page), QStringLiteral("جاري التحميل..."));
    // The second request proves that the failure seen next is a new one and not the old one still
    // on show.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 2, kAnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(state->state(), StateView::Failure, kAnswerTimeoutMs);

    // Once the server answers, the retry brings the figures.
    m_world->server().clearFaults();
    hometest::tap(state->retryButton());
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    QCOMPARE(cardValue(page, QStringLiteral("Student")), total(answer("today"), "Student"));
    QCOMPARE(title(page), QStringLiteral("لوحة التحكم — الاجمالي الكلي"));
    // One request for each attempt: the first load, the retry that failed and the one that worked.
    QCOMPARE(m_world->server().requestsTo(kTotals).size(), 3);
}

void tst_Dashboard::incompleteFirstAnswerShowsTheFailure()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // A copy, so that taking a part out leaves the school's own data whole for the comparison at
    // the end.
    Json partial = answer("today");
    // The status is 200 and the rest is intact: one missing section is enough for the page to
    // refuse the whole answer.
    partial.erase("Storage");
    Fault fault;
    fault.status = 200;
    fault.body = QByteArray::fromStdString(partial.dump());
    // Limited to one answer, so the retry below meets the normal server without clearFaults().
    fault.times = 1;
    m_world->server().setFault(kTotals, fault);
    auto* page = m_world->show(new Dashboard);
    StateView* state = stateView(page);
    QTRY_COMPARE_WITH_TIMEOUT(state->state(), StateView::Failure, kAnswerTimeoutMs);
    QVERIFY(!state->messageLabel()->text().isEmpty());
    QVERIFY(!page->findChild<QWidget*>(QStringLiteral("statCard")));

    // The partial answer was cached under the address: the retry shows the
    // fresh, complete one.
    hometest::tap(state->retryButton());
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    // Read from the very section that was missing, which shows that the figures come from the
    // complete answer.
    QCOMPARE(storageValue(page, QStringLiteral("storageUsed")), total(answer("today"), "Storage", "used"));
}

void tst_Dashboard::laterVisitShowsTheFiguresAtOnce()
{
    Dashboard* page = open();
    QVERIFY2(m_world && m_world->ready, "no server");
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    // The first page is left, but the world stays the same: the figures have to be kept outside
    // the page for the next visit to find them.
    m_world->navigator->pop();
    m_world->navigator->finishTransition();

    // The next visit shows the kept figures before its own read answers.
    Fault slow;
    // Delays the second visit's answer, so figures seen right after the transition can only be the
    // kept ones.
    slow.delayMs = 700;
    m_world->server().setFault(kTotals, slow);
    auto* again = new Dashboard;
    m_world->navigator->push(SlideRightRoute(again));
    m_world->navigator->finishTransition();
    // Deliberately without a wait, unlike the first visit.
    QVERIFY(showsFigures(again));
    QCOMPARE(title(again), QStringLiteral("لوحة التحكم — الاجمالي الكلي"));
    QCOMPARE(cardValue(again, QStringLiteral("Student")), total(answer("today"), "Student"));
    // The kept figures do not spare the request: the second visit asks the server once more.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->server().requestsTo(kTotals).size(), 2, kAnswerTimeoutMs);
}

void tst_Dashboard::registeredForTheHub()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // Shows that the screen found below comes from the call in between and not from an earlier
    // registration.
    QVERIFY(!screens::has(QStringLiteral("Dashboard")));
    registerAdminDashboard();
    // The screen is made without a parent, so the pointer owns it and deletes it at the end of the
    // test, before cleanup() takes the world away.
    std::unique_ptr<QWidget> screen(screens::make(QStringLiteral("Dashboard")));
    QVERIFY(qobject_cast<Dashboard*>(screen.get()));
}

void tst_Dashboard::looksTheSameInEnglishAndDark()
{
    // At 950 px the grid has four columns, so the first two cards share a row and their x
    // positions can be compared.
    Dashboard* page = open(QStringLiteral("en"), QSize(950, 800));
    QVERIFY2(m_world && m_world->ready, "no server");
    // The theme changes after the page is shown, so the colours read below are those of a page
    // that has followed the switch.
    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
    QTRY_VERIFY_WITH_TIMEOUT(showsFigures(page), kAnswerTimeoutMs);
    // The dashboard's texts are Arabic: right to left in English too.
    QWidget* grid = grids(page).first();
    const QList<QWidget*> cards = gridCards(grid);
    // Once the grid has laid its cards out at its width.
    QTRY_COMPARE(cards.first()->geometry().right() + 1, grid->width());
    QVERIFY(cards.at(1)->x() < cards.first()->x());
    QCOMPARE(periodLabel(page), QStringLiteral("اليوم فقط"));
    // The wide card's text reads on the dark theme's primary colour.
    auto* caption = page->findChild<QWidget*>(QStringLiteral("loginWideCard"))->findChild<QLabel*>(
        QStringLiteral("wideCaption"));
    const ThemeData& theme = AppScope::themeOf(page);
    // Worked out from the label's palette and the theme's primary colour, not from drawn pixels,
    // so it holds only while the card is filled with that colour.
    QVERIFY(design::contrastRatio(caption->palette().color(QPalette::WindowText), theme.scheme->primary)
            >= design::kMinTextContrast);
}

} // namespace dashboard_test

using dashboard_test::tst_Dashboard;
// The macro is given the bare class name, hence the using line above it. The moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
VELMORA_TEST_MAIN(tst_Dashboard)
#include "tst_dashboard.moc"
