// The activity grid screen and its records: the answer read into a report
// (column fallback, text forms, refusals, groups from the server or built
// here, the theme), the English group's fixed order, the day dates (a time
// after the date, month ends, unparsable texts), the day blocks in order of
// first appearance; and the screen against the local school server: the
// grouped and flat sample plans, failures with a retry, the shared headers,
// and the print action ending on the preview as "Weekly_Buzz.pdf".

#include "../home/HomeTestSupport.h"
#include "AdminTestSupport.h"

#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/FailureWords.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/ScreenRegistry.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/OverlayDialog.h"

#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace printbuzz_test {

// Upper limit for the waits on the server and on PDF building. The waits poll and end as soon as
// their condition holds, so the full 20 seconds pass only when a test is failing.
constexpr int kTimeoutMs = 20000;
// Key for both the recorded requests and the injected faults. It has to equal the path the screen
// really asks for, otherwise a fault set under it would not reach the screen.
const QString kPath = QStringLiteral("API/Ridedidi/get_weekly_buzz_report.php");

// Dereferences the parse result without checking it, so it is meant for literals that are known to
// be valid JSON.
Json parsed(const char* text)
{
    return *json::parse(QByteArrayView(text));
}

// The blank third value is the day name and the day argument is the day key, so a cell made here
// shows its key as label until a test sets dayName. The default activity "x" is there so the cell
// does not count as blank.
BuzzCell cell(const QString& column, const QString& subjectAr, const QString& day = QStringLiteral("sunday"),
              const QString& activity = QStringLiteral("x"), const QString& teacher = {})
{
    return BuzzCell{column, subjectAr, QString(), day, activity, teacher};
}

// Reduces the groups to their titles, so one comparison checks the number, the order and the text
// of the groups together.
QStringList titles(const QList<SubjectGroup>& groups)
{
    QStringList list;
    for (const SubjectGroup& group : groups)
        list << group.title;
    return list;
}

// Keeps one inner list per group, so a column that lands in the wrong group fails the comparison
// even when the overall order of columns is right.
QList<QStringList> columns(const QList<SubjectGroup>& groups)
{
    QList<QStringList> list;
    for (const SubjectGroup& group : groups)
        list << group.columns;
    return list;
}

} // namespace printbuzz_test

// Lets a list of cells travel through a test data column and QFETCH, which store values as
// QVariant. The macro has to stand outside any namespace or class and before the first use of the
// type.
Q_DECLARE_METATYPE(QList<BuzzCell>)

class TestPrintBuzz : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    // Shows a new screen and spins the event loop until its load has ended, in success or in
    // failure. A timeout only prints a warning and still returns the screen, so the caller has to
    // check report() or errorText() itself.
    PrintWeeklyBuzzScreen* open(int planId, const QString& type)
    {
        auto* screen = m_world->show(new PrintWeeklyBuzzScreen(planId, type));
        // The callers' checks fail when it is still loading.
        if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, printbuzz_test::kTimeoutMs))
            qWarning("the report did not load in time");
        return screen;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row. The new World
    // means that faults, recorded requests and pushed pages do not carry over, which the exact
    // request count in groupedPlanFromTheServer() relies on.
    void init()
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("staff"));
        // A failure here makes Qt Test skip the test function, so the tests can use m_world
        // without checking it again.
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        registerPrintWeeklyBuzzScreen();
    }
    void cleanup()
    {
        // Runs after a failed test too. No screen pointer from open() may be kept beyond this
        // point.
        m_world.reset();
    }

    // ---- records ----

    void rowsToCells()
    {
        // The three rows carry less and less: the first is complete, the second has a null column
        // and a number as activity, the third has nothing but its day key.
        const Json answer = printbuzz_test::parsed(R"({"success": true, "rows": [
            {"column_en": "Reading", "subject_en": "English", "subject_ar": "إنجليزي", "day_en": "Sunday", "day_key": "sunday", "activity": "Page 3", "teacher_name": "Omar"},
            {"column_en": null, "subject_en": "Math", "day_key": "monday", "activity": 12},
            {"day_key": "tuesday"}
        ]})");
        // The second argument tells whether the template type is a grouped one. It is false here,
        // so the columns are not folded into an English group.
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(answer, false);
        QVERIFY2(read.report, qPrintable(read.error));
        const QList<BuzzCell>& rows = read.report->rows;
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].column, QStringLiteral("Reading"));
        QCOMPARE(rows[0].subjectAr, QStringLiteral("إنجليزي"));
        QCOMPARE(rows[0].dayName, QStringLiteral("Sunday"));
        QCOMPARE(rows[0].teacherName, QStringLiteral("Omar"));
        // A null "column_en" falls back to "subject_en", so this row is filed under "Math".
        QCOMPARE(rows[1].column, QStringLiteral("Math"));
        // The JSON number 12 is turned into text instead of being refused or dropped.
        QCOMPARE(rows[1].activity, QStringLiteral("12"));
        QCOMPARE(rows[1].teacherName, QString());
        // With neither a column nor a subject the column is an empty string, yet the row is kept,
        // which is why three rows are counted above.
        QCOMPARE(rows[2].column, QString());
        QCOMPARE(rows[2].dayKey, QStringLiteral("tuesday"));
        QCOMPARE(read.report->schoolName, QString());
        // The answer holds no week start, so the dates are unset rather than an empty map.
        QVERIFY(!read.report->dayDates);
    }

    // Each data row pairs an answer with the exact error text: the server's own message where it
    // sent one, otherwise a fixed wording.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("success false with message") << QByteArray(R"({"success": false, "message": "الخطة غير موجودة"})")
                                                    << QStringLiteral("الخطة غير موجودة");
        // A null message counts as no message. It must not be shown as the word "null".
        QTest::newRow("success false, null message") << QByteArray(R"({"success": false, "message": null})")
                                                     << QStringLiteral("تعذر جلب بيانات التقرير");
        // Only the boolean true means success. The text "true" is refused even though the rows
        // beside it are well formed.
        QTest::newRow("success as text") << QByteArray(R"({"success": "true", "rows": []})")
                                         << QStringLiteral("تعذر جلب بيانات التقرير");
        QTest::newRow("success missing") << QByteArray(R"({"rows": []})") << QStringLiteral("تعذر جلب بيانات التقرير");
        // The list is valid JSON but not an object, so it gets the shared wording for unreadable
        // answers, not the report's own fallback text.
        QTest::newRow("not an object") << QByteArray(R"([1, 2])") << failure_words::unreadableText();
    }
    void refusals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(*json::parse(QByteArrayView(answer)), true);
        QVERIFY(!read.report);
        QCOMPARE(read.error, error);
    }

    // Every answer here says success true, so it is the shape alone that gets it refused. A
    // malformed "rows" or a bad "columns" inside a group is an error, while a "groups" value that
    // is null or an object is tolerated, as groupsBuiltHere() shows.
    void malformedLists_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("rows missing") << QByteArray(R"({"success": true})");
        QTest::newRow("rows an object") << QByteArray(R"({"success": true, "rows": {}})");
        QTest::newRow("a row not an object") << QByteArray(R"({"success": true, "rows": ["x"]})");
        QTest::newRow("columns not a list") << QByteArray(R"({"success": true, "rows": [], "groups": [{"title_en": "A", "columns": "A"}]})");
        QTest::newRow("columns missing") << QByteArray(R"({"success": true, "rows": [], "groups": [{"title_en": "A"}]})");
    }
    void malformedLists()
    {
        QFETCH(QByteArray, answer);
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(*json::parse(QByteArrayView(answer)), false);
        QVERIFY(!read.report);
        // The wording is left open here; the test only asks that a refusal carries some text to
        // show.
        QVERIFY(!read.error.isEmpty());
    }

    void groupsFromTheServer()
    {
        // The only row belongs to "Art", which neither group names. The server's groups are still
        // taken as they stand, without being matched against the rows.
        const Json answer = printbuzz_test::parsed(R"({"success": true, "rows": [{"column_en": "Art", "day_key": "sunday"}],
            "groups": [{"title_en": "English", "columns": ["Reading", "Writing", 7, null]}, {"title_en": null, "columns": []}],
            "is_grouped": false, "school_name": "Velmora", "title_en": 5, "period_label": null})");
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(answer, true);
        QVERIFY2(read.report, qPrintable(read.error));
        const WeeklyBuzzReport& report = *read.report;
        QCOMPARE(report.groups.size(), 2);
        QCOMPARE(report.groups[0].title, QStringLiteral("English"));
        // No Arabic title was sent, so the English one stands in for it.
        QCOMPARE(report.groups[0].titleAr, QStringLiteral("English"));
        // Inside a column list a number becomes "7" and a null becomes the word "null", so the
        // positions in the list are kept. A null title or period label, in contrast, becomes an
        // empty string.
        const QStringList expected{QStringLiteral("Reading"), QStringLiteral("Writing"), QStringLiteral("7"), QStringLiteral("null")};
        QCOMPARE(report.groups[0].columns, expected);
        // The group came without labels, so the column names are used as labels, one for one.
        QCOMPARE(report.groups[0].labels, expected);
        QCOMPARE(report.groups[1].title, QString());
        // Grouped by the template type, whatever "is_grouped" says.
        QCOMPARE(report.theme, BuzzTheme::blue);
        QCOMPARE(report.schoolName, QStringLiteral("Velmora"));
        QCOMPARE(report.title, QStringLiteral("5"));
        QCOMPARE(report.periodLabel, QString());
    }

    // A missing, null, object or empty "groups" all mean that the server sent none. Four forms,
    // each with a grouped and a flat template, make eight data rows.
    void groupsBuiltHere_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("theme");
        // The rows arrive as Writing, Math, Reading, Writing. Grouped, the two skills fold into
        // "English", which comes before Math. Flat, every distinct column is its own group in
        // order of first appearance, and the second Writing row adds none.
        const QStringList g5{QStringLiteral("English"), QStringLiteral("Math")};
        const QStringList flat{QStringLiteral("Writing"), QStringLiteral("Math"), QStringLiteral("Reading")};
        for (const QString& groups : {QString(), QStringLiteral(", \"groups\": null"), QStringLiteral(", \"groups\": {}"),
                                      QStringLiteral(", \"groups\": []")}) {
            // Names the data row after the text behind the colon, so the fragment with null gives
            // "grouped, groups null". Without this the four forms could not be told apart in the
            // test output.
            const QString name = groups.isEmpty() ? QStringLiteral("missing") : groups.section(QLatin1Char(':'), 1).trimmed();
            QTest::newRow(qPrintable(QStringLiteral("grouped, groups ") + name)) << groups << true << g5 << QStringLiteral("BuzzTheme.blue");
            QTest::newRow(qPrintable(QStringLiteral("flat, groups ") + name)) << groups << false << flat << QStringLiteral("BuzzTheme.purple");
        }
    }
    void groupsBuiltHere()
    {
        QFETCH(QString, groups);
        QFETCH(bool, grouped);
        QFETCH(QStringList, titles);
        QFETCH(QString, theme);
        // The placeholder sits right after the closing bracket of "rows". That is why a fragment
        // starts with its own comma and why an empty one still leaves valid JSON.
        const QString text = QStringLiteral(R"({"success": true, "rows": [
            {"column_en": "Writing", "subject_ar": "كتابة", "day_key": "sunday"},
            {"column_en": "Math", "subject_ar": "رياضيات", "day_key": "sunday"},
            {"column_en": "Reading", "subject_ar": "قراءة", "day_key": "monday"},
            {"column_en": "Writing", "subject_ar": "other", "day_key": "monday"}]%1})")
                                 .arg(groups);
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(*json::parse(text), grouped);
        QVERIFY2(read.report, qPrintable(read.error));
        QCOMPARE(printbuzz_test::titles(read.report->groups), titles);
        QCOMPARE(weekly_buzz::buzzThemeName(read.report->theme), theme);
        // Only the flat groups are checked for labels here. In the grouped case the first group is
        // "English" with two columns, and its labels are covered by g5Groups().
        if (!grouped) {
            // Labels from the first row of each column.
            QCOMPARE(read.report->groups[0].titleAr, QStringLiteral("كتابة"));
            // The fourth row gives Writing the label "other", which must not replace the one from
            // the first row.
            QCOMPARE(read.report->groups[0].labels, QStringList{QStringLiteral("كتابة")});
        }
    }

    // Blue follows from either sign: a grouped template type, as in groupsFromTheServer(), or a
    // true "is_grouped" as here, where the type is flat.
    void flatAnswerMarkedGroupedIsBlue()
    {
        const weekly_buzz::ReadResult read = weekly_buzz::reportFromAnswer(
            printbuzz_test::parsed(R"({"success": true, "rows": [], "is_grouped": true})"), false);
        QVERIFY(read.report);
        QCOMPARE(read.report->theme, BuzzTheme::blue);
        // As with "success", only a real boolean counts, so the text "true" leaves the flat purple
        // theme.
        const weekly_buzz::ReadResult text = weekly_buzz::reportFromAnswer(
            printbuzz_test::parsed(R"({"success": true, "rows": [], "is_grouped": "true"})"), false);
        QCOMPARE(text.report->theme, BuzzTheme::purple);
    }

    // The inner lists of columns and labels run in parallel: the label at a position belongs to
    // the column at the same position.
    void g5Groups_data()
    {
        using printbuzz_test::cell;
        QTest::addColumn<QList<BuzzCell>>("rows");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<QStringList>>("columns");
        QTest::addColumn<QList<QStringList>>("labels");
        // Without any of the four English skills no "English" group is made, not even an empty
        // one.
        QTest::newRow("no English skills")
            << QList<BuzzCell>{cell(QStringLiteral("Math"), QStringLiteral("رياضيات")), cell(QStringLiteral("Art"), QStringLiteral("فن"))}
            << QStringList{QStringLiteral("Math"), QStringLiteral("Art")}
            << QList<QStringList>{{QStringLiteral("Math")}, {QStringLiteral("Art")}}
            << QList<QStringList>{{QStringLiteral("رياضيات")}, {QStringLiteral("فن")}};
        // Two rules meet here: Reading comes before Writing although the rows have them the other
        // way round, and its label is taken from its first row, not from the one that says
        // "later".
        QTest::newRow("Writing before Reading in the rows")
            << QList<BuzzCell>{cell(QStringLiteral("Writing"), QStringLiteral("كتابة")), cell(QStringLiteral("Math"), QStringLiteral("رياضيات")),
                               cell(QStringLiteral("Reading"), QStringLiteral("قراءة")), cell(QStringLiteral("Reading"), QStringLiteral("later"))}
            << QStringList{QStringLiteral("English"), QStringLiteral("Math")}
            << QList<QStringList>{{QStringLiteral("Reading"), QStringLiteral("Writing")}, {QStringLiteral("Math")}}
            << QList<QStringList>{{QStringLiteral("قراءة"), QStringLiteral("كتابة")}, {QStringLiteral("رياضيات")}};
        // With no Arabic subject the labels stay empty. The builder does not put the column name
        // in their place.
        QTest::newRow("all four in fixed order")
            << QList<BuzzCell>{cell(QStringLiteral("Vocabulary"), QString()), cell(QStringLiteral("Writing"), QString()),
                               cell(QStringLiteral("Grammar"), QString()), cell(QStringLiteral("Reading"), QString())}
            << QStringList{QStringLiteral("English")}
            << QList<QStringList>{{QStringLiteral("Reading"), QStringLiteral("Grammar"), QStringLiteral("Vocabulary"), QStringLiteral("Writing")}}
            << QList<QStringList>{{QString(), QString(), QString(), QString()}};
        // Lower-case "reading" is not taken for the skill "Reading", so it becomes an ordinary
        // group under its own name.
        QTest::newRow("letter case matters")
            << QList<BuzzCell>{cell(QStringLiteral("reading"), QString())} << QStringList{QStringLiteral("reading")}
            << QList<QStringList>{{QStringLiteral("reading")}} << QList<QStringList>{{QString()}};
        QTest::newRow("no rows") << QList<BuzzCell>{} << QStringList{} << QList<QStringList>{} << QList<QStringList>{};
    }
    void g5Groups()
    {
        QFETCH(QList<BuzzCell>, rows);
        QFETCH(QStringList, titles);
        QFETCH(QList<QStringList>, columns);
        QFETCH(QList<QStringList>, labels);
        // Calls the builder directly on cells, so nothing of the JSON reading can affect the
        // result.
        const QList<SubjectGroup> groups = weekly_buzz::buildG5Groups(rows);
        QCOMPARE(printbuzz_test::titles(groups), titles);
        QCOMPARE(printbuzz_test::columns(groups), columns);
        QList<QStringList> shownLabels;
        for (const SubjectGroup& group : groups)
            shownLabels << group.labels;
        QCOMPARE(shownLabels, labels);
        // The builder gives the "English" group no Arabic title. The check has a condition because
        // some data rows expect no such group.
        if (!groups.isEmpty() && groups[0].title == QStringLiteral("English"))
            QCOMPARE(groups[0].titleAr, QString());
    }

    // The expected texts are day/month/year without leading zeros, for the start and the four days
    // after it. An empty list stands for no dates at all.
    void dayDates_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("dates");
        const QStringList none;
        QTest::newRow("across a month end") << QByteArray(R"("2025-09-30")")
                                            << QStringList{QStringLiteral("30/9/2025"), QStringLiteral("1/10/2025"), QStringLiteral("2/10/2025"),
                                                           QStringLiteral("3/10/2025"), QStringLiteral("4/10/2025")};
        QTest::newRow("date and time after a blank")
            << QByteArray(R"("2025-09-28 08:00:00")")
            << QStringList{QStringLiteral("28/9/2025"), QStringLiteral("29/9/2025"), QStringLiteral("30/9/2025"), QStringLiteral("1/10/2025"),
                           QStringLiteral("2/10/2025")};
        // The time after the "T" is ignored, and the count runs over the year end: three days
        // after 29/12/2025 comes 1/1/2026.
        QTest::newRow("ISO date-time") << QByteArray(R"("2025-12-29T10:30:00")")
                                       << QStringList{QStringLiteral("29/12/2025"), QStringLiteral("30/12/2025"), QStringLiteral("31/12/2025"),
                                                      QStringLiteral("1/1/2026"), QStringLiteral("2/1/2026")};
        QTest::newRow("surrounding blanks") << QByteArray(R"("  2026-03-01  ")")
                                            << QStringList{QStringLiteral("1/3/2026"), QStringLiteral("2/3/2026"), QStringLiteral("3/3/2026"),
                                                           QStringLiteral("4/3/2026"), QStringLiteral("5/3/2026")};
        QTest::newRow("unparsable") << QByteArray(R"("next week")") << none;
        // 30 February is refused, not carried over into March.
        QTest::newRow("no such day") << QByteArray(R"("2025-02-30")") << none;
        QTest::newRow("empty") << QByteArray(R"("")") << none;
        QTest::newRow("blank") << QByteArray(R"("   ")") << none;
        QTest::newRow("null") << QByteArray("null") << none;
        // The digits would read as a date, but the value is a JSON number and only text is
        // accepted.
        QTest::newRow("a number") << QByteArray("20250928") << none;
    }
    void dayDates()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, dates);
        // Kept in a local variable because buildDayDates() takes a pointer to the value.
        const Json parsed = *json::parse(QByteArrayView(value));
        const std::optional<BuzzDayDates> result = weekly_buzz::buildDayDates(&parsed);
        // A value that gives no date must yield no result at all, not a map with fewer or empty
        // entries.
        QCOMPARE(result.has_value(), !dates.isEmpty());
        if (!result)
            return;
        QCOMPARE(result->size(), 5);
        // Dates go by position in printedDays(), not by the weekday of the start. 28 September
        // 2025 is a Sunday and 30 September a Tuesday, yet each is expected on the first printed
        // day.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(result->value(weekly_buzz::printedDays()[i].key), dates[i]);
        // A null pointer, the case of an answer without a week start, gives no dates either.
        QVERIFY(!weekly_buzz::buildDayDates(nullptr));
    }

    void activityForFirstRow()
    {
        WeeklyBuzzReport report;
        // The first Sunday row for Math is empty and a second one has text, so the lookup shows
        // whether it stops at the first match or goes on to the first filled one.
        report.rows << printbuzz_test::cell(QStringLiteral("Math"), {}, QStringLiteral("sunday"), QString())
                    << printbuzz_test::cell(QStringLiteral("Math"), {}, QStringLiteral("sunday"), QStringLiteral("second"))
                    << printbuzz_test::cell(QStringLiteral("Math"), {}, QStringLiteral("monday"), QStringLiteral("monday's"));
        // The first matching row decides even when its activity is empty, so "second" is not
        // returned.
        QCOMPARE(report.activityFor(QStringLiteral("Math"), QStringLiteral("sunday")), QString());
        QCOMPARE(report.activityFor(QStringLiteral("Math"), QStringLiteral("monday")), QStringLiteral("monday's"));
        // Column names are compared with their letter case, so "math" finds nothing and the result
        // is an empty string.
        QCOMPARE(report.activityFor(QStringLiteral("math"), QStringLiteral("monday")), QString());
        QCOMPARE(report.activityFor(QStringLiteral("Art"), QStringLiteral("sunday")), QString());
    }

    void dayEntries()
    {
        WeeklyBuzzReport report;
        using printbuzz_test::cell;
        // Friday is put first on purpose for the order check. The rows also hold two activities
        // for one column, a missing teacher and two activities made only of blanks.
        report.rows << cell(QStringLiteral("Reading"), {}, QStringLiteral("friday"), QStringLiteral("Library"), QString())
                    << cell(QStringLiteral("Reading"), {}, QStringLiteral("sunday"), QStringLiteral("Page 3"), QString())
                    << cell(QStringLiteral("Reading"), {}, QStringLiteral("sunday"), QStringLiteral("Page 4"), QStringLiteral("Omar"))
                    << cell(QStringLiteral("Writing"), {}, QStringLiteral("sunday"), QStringLiteral("  "), QStringLiteral("Lina"))
                    << cell(QStringLiteral("Math"), {}, QStringLiteral("monday"), QStringLiteral("Sums"), QStringLiteral("Huda"))
                    << cell(QStringLiteral("Math"), {}, QStringLiteral("tuesday"), QStringLiteral(" "), QString());
        report.rows[0].dayName = QStringLiteral("Friday");
        // The first group has two columns but one label, and the second has an empty label. The
        // entries have to cope with both.
        report.groups << SubjectGroup{QStringLiteral("English"), {}, {QStringLiteral("Reading"), QStringLiteral("Writing")},
                                      {QStringLiteral("قراءة")}}
                      << SubjectGroup{QStringLiteral("Math"), {}, {QStringLiteral("Math")}, {QString()}};
        // Days are listed in the order the rows first name them, not in calendar order. Tuesday is
        // listed although its only activity is blank.
        QCOMPARE(weekly_buzz::orderedDayKeys(report),
                 (QStringList{QStringLiteral("friday"), QStringLiteral("sunday"), QStringLiteral("monday"), QStringLiteral("tuesday")}));
        QCOMPARE(weekly_buzz::dayLabel(report, QStringLiteral("friday")), QStringLiteral("Friday"));
        // No Sunday row has a day name, so the key itself is the label.
        QCOMPARE(weekly_buzz::dayLabel(report, QStringLiteral("sunday")), QStringLiteral("sunday"));

        const QList<weekly_buzz::DayEntry> sunday = weekly_buzz::dayEntries(report, QStringLiteral("sunday"));
        // Reading's two rows merge into one entry, Writing is left out because its activity is
        // only blanks, and Math has no Sunday row. One entry remains.
        QCOMPARE(sunday.size(), 1);
        QCOMPARE(sunday[0].caption, QStringLiteral("English - قراءة"));
        QCOMPARE(sunday[0].text, QStringLiteral("Page 3\nPage 4"));
        // The first Reading row names no teacher, so the name comes from the second one.
        QCOMPARE(sunday[0].teacher, QStringLiteral("Omar"));
        const QList<weekly_buzz::DayEntry> monday = weekly_buzz::dayEntries(report, QStringLiteral("monday"));
        QCOMPARE(monday.size(), 1);
        // With an empty label the caption is the group title alone, without the dash.
        QCOMPARE(monday[0].caption, QStringLiteral("Math"));
        QCOMPARE(monday[0].teacher, QStringLiteral("Huda"));
        // A day can be in orderedDayKeys() and still have no entries, so the list of keys alone
        // does not tell how many days have something to show.
        QVERIFY(weekly_buzz::dayEntries(report, QStringLiteral("tuesday")).isEmpty());
        // A day outside the printed five is still listed on screen.
        QCOMPARE(weekly_buzz::dayEntries(report, QStringLiteral("friday")).size(), 1);
    }

    // ---- screen against the local server ----

    void groupedPlanFromTheServer()
    {
        auto* screen = open(9200, QStringLiteral("buzz_grouped"));
        QVERIFY2(screen->report(), qPrintable(screen->errorText().value_or(QString())));
        const WeeklyBuzzReport& report = *screen->report();
        QCOMPARE(report.theme, BuzzTheme::blue);
        QCOMPARE(report.title, QStringLiteral("Weekly Buzz — Grade 3"));
        QCOMPARE(report.periodLabel, QStringLiteral("Week 3 — الأسبوع الثالث"));
        // The server's groups, sections in order.
        QCOMPARE(printbuzz_test::titles(report.groups).first(), QStringLiteral("English"));
        QCOMPARE(report.groups.first().columns,
                 (QStringList{QStringLiteral("Reading"), QStringLiteral("Grammar"), QStringLiteral("Vocabulary"), QStringLiteral("Writing")}));
        QCOMPARE(report.groups.size(), 8);
        // The week's start came with a time: five consecutive dates.
        QVERIFY(report.dayDates);
        QCOMPARE(report.dayDates->size(), 5);
        // Starts out invalid, so the first date has nothing to be compared with. Five dates give
        // four comparisons of one day each, and no calendar date is fixed in the test.
        QDate previous;
        for (const weekly_buzz::PrintedDay& day : weekly_buzz::printedDays()) {
            const QDate date = QDate::fromString(report.dayDates->value(day.key), QStringLiteral("d/M/yyyy"));
            QVERIFY(date.isValid());
            if (previous.isValid())
                QCOMPARE(previous.daysTo(date), 1);
            previous = date;
        }
        QCOMPARE(screen->dayBlocks().size(), 5);
        QCOMPARE(screen->dayBlocks().first()->property("dayKey").toString(), QStringLiteral("sunday"));
        QVERIFY(screen->printButton()->isVisible());
        QCOMPARE(screen->printButton()->toolTip(), QStringLiteral("طباعة"));
        QCOMPARE(screen->title(), QStringLiteral("النشاط الأسبوعي"));
        hometest::save(m_world->window.get(), QStringLiteral("buzz_screen_grouped.png"));

        // One GET with the plan's id and the shared headers.
        const QList<RecordedRequest> requests = m_world->server().requestsTo(printbuzz_test::kPath);
        // Exactly one request also shows that opening the screen does not load the report twice.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QStringLiteral("GET"));
        QCOMPARE(requests[0].queryValue(QStringLiteral("plan_id")), QStringLiteral("9200"));
        QVERIFY(requests[0].hasHeader("authorization"));
        QVERIFY(requests[0].hasHeader("x-api-key"));
    }

    void flatPlanFromTheServer()
    {
        auto* screen = open(9201, QStringLiteral("buzz_flat"));
        QVERIFY2(screen->report(), qPrintable(screen->errorText().value_or(QString())));
        const WeeklyBuzzReport& report = *screen->report();
        QCOMPARE(report.theme, BuzzTheme::purple);
        // The flat answer names its columns "subject_en": one group each.
        QCOMPARE(printbuzz_test::titles(report.groups),
                 (QStringList{QStringLiteral("Reading corner"), QStringLiteral("الرياضيات"), QStringLiteral("Science")}));
        QCOMPARE(report.activityFor(QStringLiteral("Reading corner"), QStringLiteral("sunday")),
                 QStringLiteral("Page 12 ثم قراءة القصة\nWorksheet"));
        // The dates may be absent for this plan, but a partly filled set is not accepted.
        QVERIFY(!report.dayDates || report.dayDates->size() == 5);
        // Sunday's block lists its three subjects.
        QWidget* sunday = screen->dayBlocks().first();
        // The entries are found by object name, so renaming "entryCaption" in the screen breaks
        // this count.
        QCOMPARE(sunday->findChildren<QLabel*>(QStringLiteral("entryCaption")).size(), 3);
    }

    // A day's entry of many activities shows its first lines and reads whole
    // under them; a short one shows whole, with nothing under it.
    void longEntryReadWhole()
    {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("Activity %1 نشاط").arg(i);
        const QString whole = lines.join(QLatin1Char('\n'));
        // The answer is built as a JSON value and dumped, which escapes the line breaks in the
        // long activity.
        Json rows = Json::array();
        rows.push_back(Json{{"column_en", "Reading"}, {"subject_ar", "قراءة"}, {"day_en", "Sunday"}, {"day_key", "sunday"},
                            {"activity", json::toStd(whole)}});
        rows.push_back(Json{{"column_en", "Math"}, {"subject_ar", "رياضيات"}, {"day_en", "Sunday"}, {"day_key", "sunday"},
                            {"activity", "Page 3"}});
        const Json answer{{"success", true}, {"rows", rows}};
        // Has to be set before open(), because open() already waits for the load to end.
        m_world->server().setFault(printbuzz_test::kPath, admintest::answer(QByteArray::fromStdString(answer.dump())));
        auto* screen = open(9201, QStringLiteral("buzz_flat"));
        QVERIFY2(screen->report(), qPrintable(screen->errorText().value_or(QString())));
        // The report keeps the full text. The shortening happens only in the label on the screen.
        QCOMPARE(screen->report()->activityFor(QStringLiteral("Reading"), QStringLiteral("sunday")), whole);
        // value(0) gives a null pointer for an empty list, so a missing block fails the check
        // below instead of ending the program.
        QWidget* sunday = screen->dayBlocks().value(0);
        QVERIFY(sunday);
        const QList<QLabel*> texts = sunday->findChildren<QLabel*>(QStringLiteral("entryText"));
        QCOMPARE(texts.size(), 2);
        const QString shown = admintest::plain(texts[0]->text());
        // Both halves are needed: an empty label would pass the second condition alone, and the
        // whole text would pass the first.
        QVERIFY2(shown.startsWith(lines.first()) && !shown.contains(lines.last()), qPrintable(shown));
        QCOMPARE(admintest::plain(texts[1]->text()), QStringLiteral("Page 3"));
        const QList<AppButton*> buttons = sunday->findChildren<AppButton*>(QStringLiteral("longTextOpen"));
        // One button for two entries: the long one has it and "Page 3" has none.
        QCOMPARE(buttons.size(), 1);
        buttons.first()->click();
        // Polled, so the dialog may also open on a later turn of the event loop. Once it passes,
        // taking the first dialog below is valid.
        QTRY_COMPARE(OverlayDialog::openDialogs(screen).size(), 1);
        auto* viewer = OverlayDialog::openDialogs(screen).first()->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
        QVERIFY(viewer);
        QCOMPARE(viewer->value(), whole);
    }

    void groupedPlanWithoutServerGroups()
    {
        // Plan 3 of the sample data: a grouped template, no groups sent.
        auto* screen = open(3, QStringLiteral("buzz_grouped"));
        QVERIFY2(screen->report(), qPrintable(screen->errorText().value_or(QString())));
        // Reading is the only column of this plan, so the title "English" comes from the grouping
        // done here and not from the rows.
        QCOMPARE(printbuzz_test::titles(screen->report()->groups), QStringList{QStringLiteral("English")});
        QCOMPARE(screen->report()->groups.first().columns, QStringList{QStringLiteral("Reading")});
        // Tuesday's activity is empty: four day blocks.
        QCOMPARE(screen->dayBlocks().size(), 4);
    }

    // The expected texts include the prefix that the error label puts before the reason.
    void failures_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 500") << admintest::answer("{}", 500) << QStringLiteral("خطأ: ") + failure_words::statusText(500);
        // The request itself succeeds and the body holds the refusal, so the server's message is
        // shown word for word after the prefix.
        QTest::newRow("refused") << admintest::answer(R"({"success": false, "message": "لا توجد بيانات"})")
                                 << QStringLiteral("خطأ: لا توجد بيانات");
        Fault malformed;
        malformed.malformed = true;
        QTest::newRow("not JSON") << malformed << QStringLiteral("خطأ: ") + failure_words::unreadableText();
        Fault dropped;
        dropped.drop = true;
        QTest::newRow("dropped") << dropped << QStringLiteral("خطأ: تعذر الاتصال بالإنترنت");
    }
    void failures()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, shown);
        m_world->server().setFault(printbuzz_test::kPath, fault);
        // A plan that exists is opened although the answer is a fault, so that the retry further
        // down has a real report to load.
        auto* screen = open(9200, QStringLiteral("buzz_grouped"));
        QVERIFY(!screen->report());
        QVERIFY(screen->errorText());
        if (!shown.isEmpty())
            QCOMPARE(screen->errorLabel()->text(), shown);
        else
            QVERIFY(screen->errorLabel()->text().startsWith(QStringLiteral("خطأ: ")));
        QVERIFY(!screen->printButton()->isVisible());
        QVERIFY(screen->errorLabel()->isVisible());

        // The retry loads the report once the server answers.
        m_world->server().clearFaults();
        auto* retry = screen->findChild<QPushButton*>(QStringLiteral("retryButton"));
        // The null check comes first, so a button that was not found fails the test without being
        // dereferenced.
        QVERIFY(retry && retry->isVisible());
        hometest::tap(retry);
        // Waits for the report itself. It was absent before the tap, so the earlier failed state
        // cannot end the wait too soon.
        QTRY_VERIFY_WITH_TIMEOUT(screen->report().has_value(), printbuzz_test::kTimeoutMs);
        // A successful retry also has to clear the old error, not just add the report beside it.
        QVERIFY(!screen->errorText());
        QVERIFY(screen->printButton()->isVisible());
    }

    // The check reads errorText(), which holds the bare reason. The prefix seen in failures() is
    // added only in the label.
    void unknownPlan()
    {
        auto* screen = open(424242, QStringLiteral("buzz_flat"));
        QCOMPARE(screen->errorText().value_or(QString()), QStringLiteral("الرابط غير موجود"));
    }

    void printEndsOnThePreview()
    {
        auto* screen = open(9200, QStringLiteral("buzz_grouped"));
        QVERIFY(screen->report());
        hometest::tap(screen->printButton());
        // The preview appears some time after the tap, so the top page is polled until it is a
        // ShowPDF. The cast is repeated below because the macro does not hand out its result.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), printbuzz_test::kTimeoutMs);
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QCOMPARE(preview->fileName(), QStringLiteral("Weekly_Buzz.pdf"));
        // A PDF file begins with these bytes, so this shows that the preview holds a real document
        // and not an empty or failed one.
        QVERIFY(preview->pdf().startsWith("%PDF"));
    }

    void showReportSavesThenPreviews()
    {
        auto* screen = open(9201, QStringLiteral("buzz_flat"));
        QVERIFY(screen->report());
        // A copy is changed, so the label with path characters does not touch the report the
        // screen holds.
        WeeklyBuzzReport report = *screen->report();
        report.periodLabel = QStringLiteral("../Week 2");
        const QString fileName = weekly_buzz_pdf::showFileName(report.periodLabel);
        // The slash is dropped, the blank becomes an underscore and the dots stay: "../Week 2"
        // turns into "..Week_2". With no separator left, the name refers to a file directly inside
        // the printout directory.
        QCOMPARE(fileName, QStringLiteral("Weekly_Buzz_..Week_2.pdf"));
        const QString path = QDir(privatestorage::printoutDirectory()).filePath(fileName);
        // Removes a copy left by an earlier run, so finding the file afterwards proves that this
        // call wrote it.
        QFile::remove(path);
        QVERIFY(weekly_buzz_pdf::showReport(screen, report));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), printbuzz_test::kTimeoutMs);
        QVERIFY(QFile::exists(path));
        // The printout must be in the private directory only, with no second copy under the same
        // name in the system's temporary directory.
        QVERIFY(!QFile::exists(QDir(QDir::tempPath()).filePath(fileName)));
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QCOMPARE(preview->fileName(), fileName);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file and the preview have to hold the same bytes, so what is stored is what
        // the user saw.
        QCOMPARE(saved.readAll(), preview->pdf());
        saved.remove();
    }

    void noNavigatorShowsARedMessage()
    {
        auto* screen = open(9201, QStringLiteral("buzz_flat"));
        QVERIFY(screen->report());
        // Without a navigator the preview cannot open: told, nothing pushed.
        QWidget lone;
        // A separate top-level window, outside the page stack of the test's own window, so no
        // navigator can be found from it.
        lone.show();
        // The call returns true even though the preview cannot open. The failure is told later
        // through the message, so callers cannot rely on the return value for it.
        QVERIFY(weekly_buzz_pdf::printReport(&lone, *screen->report()));
        QTRY_COMPARE_WITH_TIMEOUT(attendance_ui::snackText(&lone), QStringLiteral("لا يمكن فتح المعاينة"),
                                  printbuzz_test::kTimeoutMs);
        QVERIFY(!attendance_ui::snackIsSuccess(&lone));
    }

    void registeredByName()
    {
        // Works only because init() has registered the screen. The parameter names "planId" and
        // "templateType" have to match what the registered factory reads.
        QWidget* made = screens::make(QStringLiteral("PrintWeeklyBuzzScreen"),
                                      {{QStringLiteral("planId"), 9201}, {QStringLiteral("templateType"), QStringLiteral("buzz_flat")}});
        auto* screen = qobject_cast<PrintWeeklyBuzzScreen*>(made);
        // The cast gives null both when nothing was made and when another type was made, so this
        // one check covers both.
        QVERIFY(screen);
        QCOMPARE(screen->planId(), 9201);
        m_world->show(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->report().has_value(), printbuzz_test::kTimeoutMs);
    }
};

// The test class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at
// the end; without it the meta-object code would be missing at link time.
VELMORA_TEST_MAIN(TestPrintBuzz)
#include "tst_printbuzz.moc"
