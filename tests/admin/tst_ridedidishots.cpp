// Pictures of the teachers' lesson-plan screens against the local school
// server, saved as test artifacts: the sample teacher's template list, the
// plan form (an evaluation report and a shared activity grid), the plans of a
// template for printing, both print screens and the lesson-plan progress
// dashboard, light and dark.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Ridedidi/DynamicPlanFormScreen.h"
#include "Admin/Ridedidi/Print/PrintReportScreen.h"
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"
#include "Admin/Ridedidi/Print/SelectPlanToPrintScreen.h"
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"

namespace ridedidishots_test {

using hometest::save;
using hometest::settle;

// Upper bound for a page to load, in milliseconds; the waits end as soon as the page is ready.
constexpr int kTimeoutMs = 20000;

// Language comes before theme in the name although it is the last parameter: ("form-rating",
// "light", "en") gives "plans-form-rating-en-light.png". Page, language and theme together keep
// the data rows from overwriting one another's picture.
QString shotName(const QString& page, const QString& theme, const QString& language = QStringLiteral("ar"))
{
    return QStringLiteral("plans-%1-%2-%3.png").arg(page, language, theme);
}

// Qt Test looks for a function with the test's name plus _data, so those slots just pass on to
// this shared table.
void themes()
{
    // A plain literal can go into a QString column because QTestData converts it.
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "light";
    QTest::newRow("dark") << "dark";
}

// The plan screens' own texts are Arabic in either language; the English
// application around them must not turn them left to right.
void themesAndLanguages()
{
    // The tests read both columns by name, so a table used with them needs both. English is taken
    // in the light theme only, which makes three pictures per page.
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("language");
    QTest::newRow("ar light") << "light" << "ar";
    QTest::newRow("ar dark") << "dark" << "ar";
    QTest::newRow("en light") << "light" << "en";
}

// The tests share one pattern: start the fixture, show a page, wait until it is idle and has
// content, let it settle, check that it runs right to left, save the window. The order matters, as
// a picture taken sooner could show a half-filled page.
class TestRidedidiShots : public QObject {
    Q_OBJECT

public:
    // Qt Test calls initMain before the application object exists, the last moment at which the
    // display can still be chosen.
    static void initMain() { testmain::preferRealDisplay(); }

private slots:
    // Runs after each data row, so the next one starts its own account, language and theme.
    void cleanup() { m_shots.finish(); }

    void home_data() { themes(); }
    void home()
    {
        QFETCH(QString, theme);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), QStringLiteral("ar"), theme, QSize(1024, 860)), "the local school server");
        auto* page = m_shots->show(new RidedidiHomeScreen());
        // Being idle isn't enough: an empty list would also give a picture, just a useless one.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->templates().isEmpty(), kTimeoutMs);
        settle(page, 300);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("home"), theme));
    }

    void dashboard_data() { themes(); }
    void dashboard()
    {
        QFETCH(QString, theme);
        // The dashboard is opened on an admin account, unlike the other pages here, which use a
        // staff one.
        REQUIRE_STARTED(m_shots.start(QStringLiteral("admin"), QStringLiteral("ar"), theme, QSize(1024, 1000)), "the local school server");
        auto* page = m_shots->show(new RidedidiDashboardScreen());
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->data().has_value(), kTimeoutMs);
        QVERIFY(!page->errorText().has_value());
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("dashboard"), theme));
    }

    // The sample evaluation plan of a Grade 5 student, opened to edit.
    void ratingForm_data() { themesAndLanguages(); }
    void ratingForm()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), language, theme, QSize(1024, 1100)), "the local school server");
        auto* page = m_shots->show(new DynamicPlanFormScreen(1, 1));
        // The chosen student is filled in from the plan being edited, so waiting for it shows that
        // the plan has arrived as well as the form.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->selectedStudentId().has_value(), kTimeoutMs);
        QVERIFY(!page->errorText().has_value());
        QVERIFY(!page->sections().isEmpty());
        // Picks the section explicitly, so the picture doesn't depend on which one opens by
        // itself. The check above makes first() valid.
        page->selectSection(page->sections().first().id);
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("form-rating"), theme, language));
    }

    // The shared grid of Grade 6: the teacher's section as five day inputs.
    void gridForm_data() { themesAndLanguages(); }
    void gridForm()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), language, theme, QSize(1024, 1100)), "the local school server");
        auto* page = m_shots->show(new DynamicPlanFormScreen(3));
        // Attached directly after show(), with no wait in between, to catch the signal of the
        // first load. The form can be idle before its plan is in, so the wait asks for both.
        QSignalSpy planLoaded(page, &DynamicPlanFormScreen::planLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && planLoaded.count() > 0, kTimeoutMs);
        QVERIFY(!page->errorText().has_value());
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("form-grid"), theme, language));
    }

    void printList_data() { themesAndLanguages(); }
    void printList()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), language, theme, QSize(1024, 900)), "the local school server");
        auto* page = m_shots->show(new SelectPlanToPrintScreen(9200, QStringLiteral("Weekly Buzz — Grade 3")));
        // Waits for at least one plan, so the picture shows the list and not its empty state.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && !page->plans().isEmpty(), kTimeoutMs);
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("print-list"), theme, language));
    }

    void printReport_data() { themesAndLanguages(); }
    void printReport()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), language, theme, QSize(1024, 1000)), "the local school server");
        auto* page = m_shots->show(new PrintReportScreen(1));
        // The report is there only after a successful load, so a failed one ends in a timeout and
        // not in a picture of an error.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->report().has_value(), kTimeoutMs);
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("print-report"), theme, language));
    }

    void printGrid_data() { themesAndLanguages(); }
    void printGrid()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        REQUIRE_STARTED(m_shots.start(QStringLiteral("staff"), language, theme, QSize(1024, 1000)), "the local school server");
        // Uses the same template as the print list above, here with its grid type passed in by the
        // caller.
        auto* page = m_shots->show(new PrintWeeklyBuzzScreen(9200, QStringLiteral("buzz_grouped")));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading() && page->report().has_value(), kTimeoutMs);
        settle(page, 400);
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        save(m_shots->window.get(), shotName(QStringLiteral("print-grid"), theme, language));
    }

private:
    // One fixture serves all the tests; it is usable between start() and the finish() in
    // cleanup().
    hometest::ScreenshotFixture m_shots;
};

} // namespace ridedidishots_test

using ridedidishots_test::TestRidedidiShots;

// The test class has to be complete before its .moc file is included, so that include stays last.
VELMORA_TEST_MAIN(TestRidedidiShots)
#include "tst_ridedidishots.moc"
