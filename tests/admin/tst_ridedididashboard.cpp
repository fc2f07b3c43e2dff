// The lesson-plan progress dashboard: the value readers, the shape checks of
// the answer, the failures with their texts and the retry, the trend chart's
// geometry, the stat grids' tiles per row, each period's query on a fixed
// clock, a failed reload that keeps what is shown, the period chosen last
// winning, and the local server's computed answer on the screen.

#include "AdminTestSupport.h"
#include "TestMain.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/RidedidiDashboardScreen.h"
#include "Admin/Ridedidi/RidedidiDashboardService.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PullToRefresh.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>
#include <set>

namespace ridedidi_dashboard_test {

// An upper limit in milliseconds, not a delay: the waits return as soon as their condition holds.
// It has to stay well above the 1500 ms by which latestPeriodWins holds back an answer.
constexpr int kTimeoutMs = 20000;

// The same path picks the recorded requests and places the faults, so a changed endpoint has to be
// changed here for both.
const QString kPath = QStringLiteral("API/Ridedidi/get_ridedidi_dashboard");
// Every expected date_from in periodQueries is counted back from this day, so moving it means
// recomputing all of them.
const QDateTime kNow(QDate(2025, 8, 11), QTime(9, 30), Qt::LocalTime);

using S = RidedidiDashboardService;

// Text that does not parse gives a default Json instead of stopping the test, so a typo in a
// literal shows up only in the checks that follow. The length comes from qstrlen, which ends at
// the first zero byte.
Json parsed(const char* text)
{
    std::optional<Json> value = json::parse(QByteArrayView(text, qsizetype(qstrlen(text))));
    return value ? *value : Json();
}

// The value of the stat tile labelled text in grid, -1 when there is none.
int tileValue(QWidget* screen, const QString& grid, const QString& text)
{
    auto* found = screen->findChild<DashboardStatGrid*>(grid);
    if (!found)
        return -1;
    // The number is read from the tile's properties and not from its labels. Because -1 stands for
    // a missing grid or tile, a comparison with 0 also proves that the tile exists.
    for (QWidget* tile : found->tiles()) {
        if (tile->property("label").toString() == text)
            return tile->property("value").toInt();
    }
    return -1;
}

// Each test builds its own World, either through openScreen() or directly when a fault must be in
// place before the screen's first load. server() and queries() dereference m_world, so they may be
// called only after that.
class RidedidiDashboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    SchoolServer& server() { return m_world->server(); }
    QStringList queries() { return providertest::queriesTo(server(), kPath); }

    // Returns null when the world did not become ready. m_world is kept in that case, so the
    // caller can still print m_world->error.
    RidedidiDashboardScreen* openScreen()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        if (!m_world->ready)
            return nullptr;
        return m_world->show(new RidedidiDashboardScreen);
    }

    // Waits only for the loading to end, which a failed load also does. Callers therefore check
    // data() or errorText() afterwards to learn how it went.
    bool waitLoaded(RidedidiDashboardScreen* screen)
    {
        return QTest::qWaitFor([screen] { return !screen->isLoading(); }, kTimeoutMs);
    }

private slots:
    // Qt Test runs this after every test function and every data row, failed ones included. The
    // world is destroyed before the clock is withdrawn, so the clock does not change under a
    // living world, and no fixed time reaches the next test.
    void cleanup()
    {
        m_world.reset();
        services().setClock(nullptr);
    }

    // The three readers differ in strictness. integer() takes whole numbers, also as text, but
    // gives 0 for 2.5 and even for "2.0" instead of truncating; real() takes both; text() keeps
    // the spelling, so "2.0" stays "2.0". Null and missing read as 0 and an empty string, while a
    // boolean has a text but no number.
    void readers_data()
    {
        QTest::addColumn<QByteArray>("value"); // the JSON value; empty: missing
        QTest::addColumn<int>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QByteArray("7") << 7 << 7.0 << QStringLiteral("7");
        QTest::newRow("digits as text") << QByteArray("\"12\"") << 12 << 12.0 << QStringLiteral("12");
        QTest::newRow("real number") << QByteArray("2.5") << 0 << 2.5 << QStringLiteral("2.5");
        QTest::newRow("whole real as text") << QByteArray("\"2.0\"") << 0 << 2.0 << QStringLiteral("2.0");
        QTest::newRow("percent as text") << QByteArray("\"66.7\"") << 0 << 66.7 << QStringLiteral("66.7");
        QTest::newRow("negative text") << QByteArray("\"-3\"") << -3 << -3.0 << QStringLiteral("-3");
        QTest::newRow("words") << QByteArray("\"many\"") << 0 << 0.0 << QStringLiteral("many");
        QTest::newRow("null") << QByteArray("null") << 0 << 0.0 << QString();
        QTest::newRow("boolean") << QByteArray("true") << 0 << 0.0 << QStringLiteral("true");
        QTest::newRow("missing") << QByteArray() << 0 << 0.0 << QString();
    }

    void readers()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, integer);
        QFETCH(double, real);
        QFETCH(QString, text);
        std::optional<Json> parsedValue;
        if (!value.isEmpty()) {
            parsedValue = json::parse(QByteArrayView(value));
            QVERIFY(parsedValue);
        }
        // A null pointer stands for a key that is absent from the answer, which is a different
        // input from a JSON null although both must read the same.
        const Json* pointer = parsedValue ? &*parsedValue : nullptr;
        QCOMPARE(S::integer(pointer), integer);
        // QCOMPARE compares doubles with a relative tolerance, which suits 66.7. Against 0.0 that
        // tolerance vanishes, so the zero rows demand an exact zero.
        QCOMPARE(S::real(pointer), real);
        QCOMPARE(S::text(pointer), text);
    }

    // Missing and null parts count as empty and stay readable, but a part of the wrong type makes
    // the whole answer unreadable. One bad element is enough: the trend list with a good first row
    // and a 1 after it is refused, not shortened.
    void shapes_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("readable");
        QTest::newRow("empty answer") << QByteArray(R"({"success":true})") << true;
        QTest::newRow("rows of objects") << QByteArray(R"({"trend":[{"date":"2025-08-10","fields":3}],"templates":[]})")
                                         << true;
        QTest::newRow("a row that is no object") << QByteArray(R"({"trend":[{"date":"x"},1]})") << false;
        QTest::newRow("a list that is no list") << QByteArray(R"({"by_class":{"a":1}})") << false;
        QTest::newRow("a null list") << QByteArray(R"({"overdue":null,"notes":null})") << true;
        QTest::newRow("overview no object") << QByteArray(R"({"overview":[1]})") << false;
        QTest::newRow("by_type no object") << QByteArray(R"({"overview":{"by_type":3}})") << false;
        QTest::newRow("staff top row no object") << QByteArray(R"({"staff":{"top":["x"]}})") << false;
        QTest::newRow("notes recent no list") << QByteArray(R"({"notes":{"recent":"x"}})") << false;
    }

    void shapes()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, readable);
        std::optional<Json> value = json::parse(QByteArrayView(answer));
        QVERIFY(value);
        QString why;
        const std::optional<RidedidiDashboardData> data = RidedidiDashboardData::fromJson(*value, &why);
        QCOMPARE(data.has_value(), readable);
        // The reason must be filled exactly when the answer is refused, so it is checked in both
        // directions: a readable answer has to leave it empty.
        QCOMPARE(why.isEmpty(), readable);
    }

    // Reads one answer that mixes numbers and numbers as text, as in "4" and "50.4", and then
    // builds a template's line from the parsed row.
    void rowsRead()
    {
        const Json answer = parsed(R"({"success":true,
            "staff":{"top":[{"name":"Omar","fields_filled":"4","plans_touched":2,"last_activity":"2025-08-10 10:00:00"}]},
            "templates":[{"name_en":"Plan","template_type":"buzz_flat","completion_status":"completed",
                          "plans_count":3,"fields_expected":10,"fields_filled":5,"fields_empty":5,
                          "teachers_count":2,"fill_percent":"50.4","deadline":null}],
            "generated_at":"2025-08-11 09:00:00"})");
        QString why;
        const std::optional<RidedidiDashboardData> data = RidedidiDashboardData::fromJson(answer, &why);
        QVERIFY2(data, qPrintable(why));
        QCOMPARE(data->top.size(), 1);
        QCOMPARE(data->top.first().name, QStringLiteral("Omar"));
        QCOMPARE(data->top.first().fieldsFilled, 4);
        QCOMPARE(data->top.first().plansTouched, 2);
        QCOMPARE(data->templates.first().fillPercent, 50.4);
        // A null deadline becomes an empty string, and the line built below then ends after the
        // teachers' count.
        QCOMPARE(data->templates.first().deadline, QString());
        QCOMPARE(data->generatedAt, QStringLiteral("2025-08-11 09:00:00"));
        // The line shows the percent without decimals, 50.4 as 50%, while the parsed field keeps
        // 50.4. The pair 5/10 is fields_filled over fields_expected.
        QCOMPARE(RidedidiDashboardScreen::templateLine(data->templates.first()),
                 QStringLiteral("Buzz مسطّح • 3 خطة • 5/10 مملوء (50%) • 5 فارغ • 2 معلم"));
        // The change is made on a copy, so the only difference from the line above is the
        // deadline. It adds a second line, with the date isolated left to right so that the Arabic
        // text around it does not reorder its parts.
        TemplateProgress dated = data->templates.first();
        dated.deadline = QStringLiteral("2025-08-20 10:00:00");
        QVERIFY(RidedidiDashboardScreen::templateLine(dated).endsWith(QStringLiteral("\nالموعد النهائي: ") + bidi::isolateLtr(QStringLiteral("2025-08-20 10:00:00"))));
    }

    void typeAndChip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("rating") << QStringLiteral("rating_report") << QStringLiteral("تقرير تقييم");
        QTest::newRow("flat") << QStringLiteral("buzz_flat") << QStringLiteral("Buzz مسطّح");
        QTest::newRow("grouped") << QStringLiteral("buzz_grouped") << QStringLiteral("Buzz مجمّع");
        // A type without a label of its own is shown as it came, so a new server type gives a
        // readable word and not a blank.
        QTest::newRow("other") << QStringLiteral("weekly") << QStringLiteral("weekly");
    }

    void typeAndChip()
    {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(RidedidiDashboardScreen::typeLabel(type), label);
        TemplateProgress progress;
        progress.templateType = type;
        progress.completionStatus = QStringLiteral("completed");
        // The completed status outranks the flag: even with true the chip says completed. Only for
        // an unfinished template does the flag choose between late and incomplete.
        QCOMPARE(RidedidiDashboardScreen::templateChip(progress, true), QStringLiteral("مكتمل"));
        progress.completionStatus = QStringLiteral("incomplete");
        QCOMPARE(RidedidiDashboardScreen::templateChip(progress, true), QStringLiteral("متأخر"));
        QCOMPARE(RidedidiDashboardScreen::templateChip(progress, false), QStringLiteral("غير مكتمل"));
    }

    void barsGeometry()
    {
        const QSizeF area(300, 116);
        // With one value the slot is the whole width of 300, and 15% is left free on either side,
        // so the bar runs from 45 to 255. The lowest 18 of the 116 are kept for the labels: the
        // base line lies at 98, the labels start 6 below it at 104, and the largest value fills
        // the full 98.
        const BarsGeometry one = S::barsGeometry({5}, QStringLiteral("2025-08-11"), QStringLiteral("2025-08-11"), area);
        QCOMPARE(one.bars.size(), 1);
        QCOMPARE(one.bars.first().left(), 0.15 * 300);
        QCOMPARE(one.bars.first().right(), 0.85 * 300);
        QCOMPARE(one.bars.first().bottom(), 116.0 - 18);
        QCOMPARE(one.bars.first().height(), 116.0 - 18);
        QCOMPARE(one.baseY, 98.0);
        QCOMPARE(one.labelTop, 104.0);
        QCOMPARE(one.firstLabel, QStringLiteral("2025-08-11"));
        QCOMPARE(one.lastLabel, QStringLiteral("2025-08-11  (الأقصى 5)"));

        // Three values give slots of 100, so the middle bar starts at 100 + 15 and is 70 wide.
        // Heights scale to the largest value: 2 of 4 gives 49 of 98, and 4 reaches the top at 0.
        const BarsGeometry three = S::barsGeometry({0, 2, 4}, QStringLiteral("a"), QStringLiteral("c"), area);
        QCOMPARE(three.max, 4);
        QCOMPARE(three.bars.size(), 3);
        QCOMPARE(three.bars.at(0).height(), 0.0);
        QCOMPARE(three.bars.at(1).left(), 100 + 15.0);
        QCOMPARE(three.bars.at(1).width(), 70.0);
        QCOMPARE(three.bars.at(1).height(), 49.0);
        QCOMPARE(three.bars.at(2).top(), 0.0);
        QCOMPARE(three.lastLabel, QStringLiteral("c  (الأقصى 4)"));

        // All zero: the largest counts as 1, nothing stands up.
        const BarsGeometry zeros = S::barsGeometry({0, 0}, QString(), QString(), area);
        // Counting the maximum as at least 1 keeps the scaling from dividing zero by zero.
        QCOMPARE(zeros.max, 1);
        QCOMPARE(zeros.bars.at(1).height(), 0.0);
    }

    void tilesPerRow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perRow");
        // 700 is the last width with two tiles per row and 701 the first with four, so these two
        // rows pin the limit from both sides.
        QTest::newRow("700") << 700 << 2;
        QTest::newRow("701") << 701 << 4;
        QTest::newRow("narrow") << 320 << 2;
    }

    void tilesPerRow()
    {
        QFETCH(int, width);
        QFETCH(int, perRow);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        auto* grid = new DashboardStatGrid(m_world->window.get());
        // Six tiles fill three rows of two but leave the second row of four half empty, so the
        // incomplete last row is covered too.
        for (int index = 0; index < 6; ++index)
            grid->addTile(new QWidget(grid));
        m_world->window->show();
        grid->show();
        // The window and the grid are visible by now, so resize() delivers its event at once and
        // the tiles' positions can be read without waiting.
        grid->resize(width, grid->heightForWidth(width));
        // Tiles of one row share their y, so the number of different y values is the number of
        // rows.
        std::set<int> rows;
        for (QWidget* tile : grid->tiles())
            rows.insert(tile->y());
        // Integer division rounded up: (6 + 4 - 1) / 4 is 2 and (6 + 2 - 1) / 2 is 3.
        const int rowCount = (6 + perRow - 1) / perRow;
        QCOMPARE(int(rows.size()), rowCount);
        // The gaps of 8 between the tiles are taken off before dividing: 701 gives (701 - 24) / 4
        // = 169.25, so 169, and 700 gives (700 - 8) / 2 = 346. One pixel of slack allows for
        // another way of rounding.
        const int expectedWidth = qRound((width - 8.0 * (perRow - 1)) / perRow);
        QVERIFY(qAbs(grid->tiles().first()->width() - expectedWidth) <= 1);
        QCOMPARE(grid->heightForWidth(width), rowCount * DashboardStatGrid::kTileHeight + (rowCount - 1) * 8);
    }

    void periodQueries()
    {
        // The clock must be set before the screen opens, because the first load already computes
        // its date_from from it.
        services().setClock(std::make_shared<FixedClock>(kNow));
        RidedidiDashboardScreen* screen = openScreen();
        QVERIFY2(screen, qPrintable(m_world->error));
        QVERIFY(waitLoaded(screen));
        QCOMPARE(screen->period(), QStringLiteral("30 يوماً"));
        // 30 days is the period chosen at the start, and 30 days before 11 August is 12 July.
        // Comparing the whole list also proves that opening the screen sends exactly one request.
        QCOMPARE(queries(), QStringList{QStringLiteral("date_from=2025-07-12&trend_days=30")});
        // The request carried the shared headers.
        QCOMPARE(server().requestsTo(kPath).first().header("X-API-KEY").isEmpty(), false);

        const QList<Chip*> chips = screen->periodChips();
        QCOMPARE(chips.size(), 4);
        // In the order of the chips. The last one, for all time, sends no date_from at all but
        // still limits the trend to 90 days.
        const QStringList expected{QStringLiteral("date_from=2025-08-04&trend_days=7"),
                                   QStringLiteral("date_from=2025-07-12&trend_days=30"),
                                   QStringLiteral("date_from=2025-05-13&trend_days=90"), QStringLiteral("trend_days=90")};
        for (int index = 0; index < chips.size(); ++index) {
            // A fresh spy for each click, made before it, so that a count of 1 can only mean the
            // load which this click started.
            QSignalSpy finished(screen, &RidedidiDashboardScreen::loadFinished);
            chips.at(index)->click();
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
            QCOMPARE(queries().last(), expected.at(index));
            QVERIFY(chips.at(index)->isChecked());
            for (int other = 0; other < chips.size(); ++other)
                QCOMPARE(chips.at(other)->isChecked(), other == index);
        }
        // Tapping the chosen chip loads again.
        QSignalSpy again(screen, &RidedidiDashboardScreen::loadFinished);
        chips.last()->click();
        QTRY_COMPARE_WITH_TIMEOUT(again.count(), 1, kTimeoutMs);
        // One request from opening, four from the chips and one from the repeated tap.
        QCOMPARE(queries().size(), 6);
        QCOMPARE(screen->data()->trend.size(), 90);
    }

    void serverAnswerShown()
    {
        RidedidiDashboardScreen* screen = openScreen();
        QVERIFY2(screen, qPrintable(m_world->error));
        // This test fixes no clock, so it takes the period without a start date, where the counts
        // do not hang on the day of the run.
        screen->choosePeriod(QStringLiteral("كل الفترة"));
        QVERIFY(waitLoaded(screen));
        QVERIFY(screen->data());
        const RidedidiDashboardData& data = *screen->data();
        // With the two activity-grid samples (one grouped; 11 sections, each for its teacher).
        QCOMPARE(S::integer(data.overview, QStringLiteral("templates_total")), 5);
        QCOMPARE(S::integer(data.overview, QStringLiteral("sections_total")), 17);
        QCOMPARE(S::integer(data.byType, QStringLiteral("buzz_grouped")), 2);
        // The tiles are compared with the same literal numbers as the parsed data, so a mistake in
        // reading and a mistake in showing fail on different lines.
        QCOMPARE(tileValue(screen, QStringLiteral("templatesGrid"), QStringLiteral("الإجمالي")), 5);
        QCOMPARE(tileValue(screen, QStringLiteral("plansGrid"), QStringLiteral("الأقسام")), 17);
        QCOMPARE(tileValue(screen, QStringLiteral("plansGrid"), QStringLiteral("أقسام \"أي معلم\"")), 2);
        QCOMPARE(data.templates.size(), 5);
        QCOMPARE(screen->findChildren<QWidget*>(QStringLiteral("templateTile")).size(), 5);
        QCOMPARE(screen->findChildren<QWidget*>(QStringLiteral("overdueTemplateTile")).size(), data.overdue.size());
        // Without this the next comparison could pass with no activity at all, as 0 rows against 0
        // entries.
        QVERIFY(!data.recentActivity.isEmpty());
        QCOMPARE(screen->findChildren<QWidget*>(QStringLiteral("activityRow")).size(), data.recentActivity.size());
        QCOMPARE(screen->findChild<QLabel*>(QStringLiteral("generatedAt"))->text(),
                 QStringLiteral("آخر تحديث: ") + bidi::isolateLtr(data.generatedAt));
        QVERIFY(!screen->findChild<QProgressBar*>(QStringLiteral("reloadProgress"))->isVisible());
    }

    void noOverviewReadsZero()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // The fault goes in before the screen is shown, since showing it starts the first load.
        // The answer has no overview, trend or lists, only a few values, two of them numbers as
        // text.
        server().setFault(kPath, admintest::answer(R"({"success":true,"fields":{"fill_percent":"66.7"},)"
                                                   R"("staff":{"avg_per_active":2.5,"total":"12"}})"));
        auto* screen = m_world->show(new RidedidiDashboardScreen);
        QVERIFY(waitLoaded(screen));
        QVERIFY(screen->data());
        for (const QString& text : {QStringLiteral("الإجمالي"), QStringLiteral("مكتملة"), QStringLiteral("متأخرة"),
                                    QStringLiteral("بدون خطط بعد")})
            QCOMPARE(tileValue(screen, QStringLiteral("templatesGrid"), text), 0);
        QCOMPARE(tileValue(screen, QStringLiteral("plansGrid"), QStringLiteral("الخطط")), 0);
        QCOMPARE(tileValue(screen, QStringLiteral("staffGrid"), QStringLiteral("الكادر")), 12);
        // 2.5 rounds away from zero.
        QCOMPARE(tileValue(screen, QStringLiteral("staffGrid"), QStringLiteral("المعدل لكل نشِط")), 3);
        auto* ring = screen->findChild<DashboardRing*>(QStringLiteral("fillRing"));
        QVERIFY(ring);
        // The text rounds 66.7 to 67%, but the ring is drawn from the unrounded 0.667.
        QCOMPARE(ring->centreText(), QStringLiteral("67%"));
        QVERIFY(qAbs(ring->fraction() - 0.667) < 1e-9);
        // No staff rows: both lists say so; no trend: the chart has no bars.
        QCOMPARE(screen->findChildren<QLabel*>(QStringLiteral("staffBarsEmpty")).size(), 2);
        QVERIFY(screen->findChild<DashboardTrendChart*>(QStringLiteral("trendChart"))->values().isEmpty());
        // Without data these two cards are not built at all, unlike the staff lists and the chart,
        // which stay and show themselves empty.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("byClassCard")));
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("recentNotesCard")));
    }

    void staffBars()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        server().setFault(kPath, admintest::answer(R"({"success":true,"staff":{)"
                                                   R"("top":[{"name":"A","fields_filled":6,"plans_touched":1,"last_activity":"x"}],)"
                                                   R"("bottom":[{"name":"B","fields_filled":0},{"name":"C","fields_filled":0}]},)"
                                                   R"("overdue":[{"name_en":"Late","completion_status":"completed"}],)"
                                                   R"("trend":[{"date":"2025-08-11","fields":"4"}]})"));
        auto* screen = m_world->show(new RidedidiDashboardScreen);
        QVERIFY(waitLoaded(screen));
        auto* top = screen->findChild<QWidget*>(QStringLiteral("topStaff"));
        auto* bottom = screen->findChild<QWidget*>(QStringLiteral("bottomStaff"));
        QVERIFY(top && bottom);
        QCOMPARE(top->findChildren<DashboardBar*>().size(), 1);
        // The single top row is its own maximum, so 6 of 6 fills the bar. In the bottom list every
        // value is 0, and the fraction must come out as 0 instead of an undefined 0 / 0.
        QCOMPARE(top->findChildren<DashboardBar*>().first()->fraction(), 1.0);
        const QList<DashboardBar*> empty = bottom->findChildren<DashboardBar*>();
        QCOMPARE(empty.size(), 2);
        for (DashboardBar* bar : empty)
            QCOMPARE(bar->fraction(), 0.0);
        // The bottom rows carry no last_activity. One label with the text is enough here; the loop
        // does not check that each row has it.
        bool noActivity = false;
        for (QLabel* label : bottom->findChildren<QLabel*>())
            noActivity = noActivity || label->text() == QStringLiteral("لا يوجد نشاط");
        QVERIFY(noActivity);
        // An overdue template that is completed says so.
        auto* late = screen->findChild<QWidget*>(QStringLiteral("overdueTemplateTile"));
        QVERIFY(late);
        QCOMPARE(late->findChild<QLabel*>(QStringLiteral("templateChip"))->text(), QStringLiteral("مكتمل"));
        auto* chart = screen->findChild<DashboardTrendChart*>(QStringLiteral("trendChart"));
        QCOMPARE(chart->values(), QList<int>{4});
        // With a single day both labels carry the same date. The last one also gets the maximum
        // appended, so only its beginning is compared.
        const BarsGeometry drawn = chart->geometry();
        QCOMPARE(drawn.firstLabel, QStringLiteral("2025-08-11"));
        QVERIFY(drawn.lastLabel.startsWith(QStringLiteral("2025-08-11")));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // The status decides before the body: 500 fails even though the body claims success.
        // 0x2066 and 0x2069 are the Unicode left-to-right isolate and its end, which hold the code
        // in place within the Arabic sentence.
        QTest::newRow("status 500") << 500 << QByteArray(R"({"success":true})") << (QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500") + QChar(0x2069) + QLatin1Char(')'));
        QTest::newRow("refused with message") << 200 << QByteArray(R"({"success":false,"message":"لا صلاحية"})")
                                              << QStringLiteral("لا صلاحية");
        // Success has to be a real boolean. The text "true" counts as a refusal, and with no
        // message sent the screen's own text is used.
        QTest::newRow("refused without message") << 200 << QByteArray(R"({"success":"true"})")
                                                 << QStringLiteral("تعذر جلب إحصائيات الخطط");
        QTest::newRow("a list row no object") << 200 << QByteArray(R"({"success":true,"templates":[1]})")
                                              << QStringLiteral("تعذرت قراءة رد الخادم");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QStringLiteral("تعذرت قراءة رد الخادم");
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        server().setFault(kPath, admintest::answer(body, status));
        auto* screen = m_world->show(new RidedidiDashboardScreen);
        QVERIFY(waitLoaded(screen));
        QVERIFY(!screen->data());
        QCOMPARE(screen->errorText().value_or(QString()), text);
        auto* label = screen->findChild<QLabel*>(QStringLiteral("dashboardErrorText"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), text);
        auto* retry = screen->findChild<AppButton*>(QStringLiteral("retryButton"));
        QVERIFY(retry && retry->isVisible());

        // The retry loads again and shows the content.
        server().clearFaults();
        // The fault is cleared and the spy created before the tap, so the retry meets a working
        // server and its signal cannot be missed.
        QSignalSpy finished(screen, &RidedidiDashboardScreen::loadFinished);
        hometest::tap(retry);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QVERIFY(screen->data());
        QVERIFY(!screen->errorText());
        QVERIFY(screen->contentColumn()->isVisible());
        // The failed load and the retry: a failure must not repeat the request on its own.
        QCOMPARE(server().requestsTo(kPath).size(), 2);
    }

    void droppedConnection()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        server().setFault(kPath, admintest::dropped());
        auto* screen = m_world->show(new RidedidiDashboardScreen);
        QVERIFY(waitLoaded(screen));
        QVERIFY(screen->errorText());
        // In the user's words, never the connection's.
        QCOMPARE(*screen->errorText(), QStringLiteral("تعذر الاتصال بالإنترنت"));
    }

    void failedReloadKeepsData()
    {
        RidedidiDashboardScreen* screen = openScreen();
        QVERIFY2(screen, qPrintable(m_world->error));
        QVERIFY(waitLoaded(screen));
        QVERIFY(screen->data());
        // The count is copied out because the reload may replace what data() points to.
        const int templates = int(screen->data()->templates.size());

        server().setFault(kPath, admintest::answer(R"({"success":true})", 500));
        QSignalSpy finished(screen, &RidedidiDashboardScreen::loadFinished);
        hometest::tap(screen->refreshButton());
        // Checked straight after the tap, before the test waits for the reply, because the
        // progress bar is visible only while the load runs.
        QVERIFY(screen->isLoading());
        // The content stays with the thin progress bar under the chips.
        QVERIFY(screen->findChild<QProgressBar*>(QStringLiteral("reloadProgress"))->isVisible());
        QVERIFY(screen->contentColumn()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kTimeoutMs);
        QVERIFY(screen->data());
        QCOMPARE(int(screen->data()->templates.size()), templates);
        // With content on the screen, a failure is told in a snack and errorText() stays empty;
        // the error view is for a load that has nothing to show. Only the end of the snack's text
        // is compared, so the words before the reason are left open.
        QVERIFY(!screen->errorText());
        QVERIFY(screen->contentColumn()->isVisible());
        QVERIFY(!attendance_ui::snackIsSuccess(screen));
        QVERIFY(attendance_ui::snackText(screen).endsWith(QStringLiteral("تعذر الاتصال بالخادم (رمز ") + QChar(0x2066) + QStringLiteral("500") + QChar(0x2069) + QLatin1Char(')')));

        // Pull to refresh loads again and ends.
        server().clearFaults();
        QSignalSpy pulled(screen->pullToRefresh(), &PullToRefresh::refreshFinished);
        screen->pullToRefresh()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(pulled.count(), 1, kTimeoutMs);
        // The opening load, the failed reload and the pull.
        QCOMPARE(server().requestsTo(kPath).size(), 3);
    }

    void latestPeriodWins()
    {
        RidedidiDashboardScreen* screen = openScreen();
        QVERIFY2(screen, qPrintable(m_world->error));
        QVERIFY(waitLoaded(screen));
        // Replies are counted at the network manager because the screen's own signal need not tell
        // of an outdated answer. The spy starts after the first load, so the count of 2 below
        // means the 7 days' and the 90 days' replies.
        QSignalSpy replies(&services().network(), &QNetworkAccessManager::finished);
        // The 7 days' answer comes late, after the 90 days' one.
        server().setFault(kPath, admintest::slow(1500));
        screen->choosePeriod(QStringLiteral("7 أيام"));
        // The delay must belong to the 7 days' request, so the test waits until the server has
        // received it, the second after the opening one, before clearing the fault for the next
        // period.
        QTRY_COMPARE_WITH_TIMEOUT(server().requestsTo(kPath).size(), 2, kTimeoutMs);
        server().clearFaults();
        screen->choosePeriod(QStringLiteral("90 يوماً"));
        QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 2, kTimeoutMs);
        QVERIFY(!screen->isLoading());
        QCOMPARE(screen->period(), QStringLiteral("90 يوماً"));
        // Both replies are in by now, so 90 points show that the late one did not overwrite the
        // newer data.
        QCOMPARE(screen->data()->trend.size(), 90);
    }

    void registered()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        registerRidedidiDashboard();
        // The made page has no parent here, so the unique_ptr owns it. An unknown name that gave
        // null would fail the cast below as well.
        std::unique_ptr<QWidget> page(screens::make(QStringLiteral("RidedidiDashboardScreen")));
        QVERIFY(qobject_cast<RidedidiDashboardScreen*>(page.get()));
        // The registry outlives this test, so the entry is taken out again and later tests do not
        // find it.
        screens::unregisterScreen(QStringLiteral("RidedidiDashboardScreen"));
    }
};

} // namespace ridedidi_dashboard_test

using ridedidi_dashboard_test::RidedidiDashboardTest;
// The class has Q_OBJECT in a .cpp file, so the moc output included below must come after the full
// class definition; without it the meta-object code would be missing when linking.
VELMORA_TEST_MAIN(RidedidiDashboardTest)

#include "tst_ridedididashboard.moc"
