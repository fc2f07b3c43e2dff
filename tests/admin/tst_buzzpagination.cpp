// The activity grid's pagination and fitting, decided from the activity
// texts alone: column costs at their boundaries, first-fit parts with a
// too-wide group sliced (" (cont.)", labels only where they reach), the
// rebalancing that spreads the same number of parts evenly, the free height
// of each kind of part, the font tables and their lowering, the row
// estimate and the bisection of the minimum row height.

#include "Admin/Ridedidi/Print/BuzzPagination.h"
#include "TestMain.h"

#include <QtTest>

namespace buzzpage_test {

using buzz_pagination::Part;

// The second field, the Arabic title, is left empty, and without labels the group has none, so
// tests of titleAr or of label slicing build their SubjectGroup directly.
SubjectGroup group(const QString& title, const QStringList& columns, const QStringList& labels = {})
{
    return SubjectGroup{title, QString(), columns, labels};
}

// A column's activity on Sunday of length characters.
BuzzCell cell(const QString& column, int length, const QString& day = QStringLiteral("sunday"))
{
    // The text is one unbroken run of x without newlines, so its length alone decides the column
    // cost and the wrapping estimate.
    return BuzzCell{column, QString(), QString(), day, QString(length, QLatin1Char('x')), QString()};
}

// Columns "c1".."cn" of the given activity length.
QStringList names(int count, const QString& prefix = QStringLiteral("c"))
{
    // Numbering starts at 1 and a count of 0 gives an empty list, which the "no groups" case of
    // paginateColumns relies on.
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list << prefix + QString::number(i);
    return list;
}

// One single-column group per column, each column with length characters.
WeeklyBuzzReport singles(int count, int length)
{
    // The column name doubles as the group title. With a group per column the pagination may break
    // between any two columns without slicing a group, so part sizes show the balancing alone.
    WeeklyBuzzReport report;
    for (const QString& column : names(count)) {
        report.groups << group(column, {column});
        report.rows << cell(column, length);
    }
    return report;
}

// Each part as its columns.
QList<QStringList> shape(const QList<Part>& parts)
{
    // Flattening drops group borders and titles: a part holding w8 and w9 of one group and t1 of
    // another becomes the plain list w8, w9, t1.
    QList<QStringList> result;
    for (const Part& part : parts)
        result << buzz_pagination::columnsOf(part);
    return result;
}

// Every column of the report filled on every printed day with length characters.
WeeklyBuzzReport filled(int columns, int length)
{
    // All columns sit in one group, and there is one row per column and printed day, so 8 columns
    // over the five days give 40 rows. As the days are equally full, their row estimates are equal
    // too.
    WeeklyBuzzReport report;
    report.groups << group(QStringLiteral("All"), names(columns));
    for (const QString& column : names(columns))
        for (const weekly_buzz::PrintedDay& day : weekly_buzz::printedDays())
            report.rows << cell(column, length, day.key);
    return report;
}

} // namespace buzzpage_test

using buzz_pagination::Part;
using Lengths = QList<QPair<QString, int>>;

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, so the list of groups has
// to be known to it before the data functions below use it.
Q_DECLARE_METATYPE(QList<SubjectGroup>)

class TestBuzzPagination : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests and feeds a slot from the one of the same name with
    // _data. The limits are inclusive: 60 characters still cost 1.0 and 150 still cost 1.4. The
    // flex is 20 times the cost, so 1.4 gives 28 and 1.8 gives 36.
    void columnCost_data()
    {
        QTest::addColumn<QList<int>>("lengths");
        QTest::addColumn<double>("cost");
        QTest::addColumn<int>("flex");
        // Here the report holds only the 400 character row of "Other", so a cost of 1.0 also shows
        // that a foreign column's text is not counted.
        QTest::newRow("no row") << QList<int>{} << 1.0 << 20;
        QTest::newRow("60") << QList<int>{60} << 1.0 << 20;
        QTest::newRow("61") << QList<int>{61} << 1.4 << 28;
        QTest::newRow("150") << QList<int>{150} << 1.4 << 28;
        QTest::newRow("151") << QList<int>{151} << 1.8 << 36;
        // Lengths are dealt out to sunday, friday and monday in turn, so the 151 lands on friday.
        // The result must be 1.8 although the longest text is on a day that is not printed.
        QTest::newRow("longest of several days") << QList<int>{10, 151, 20} << 1.8 << 36;
    }
    void columnCost()
    {
        QFETCH(QList<int>, lengths);
        QFETCH(double, cost);
        QFETCH(int, flex);
        WeeklyBuzzReport report;
        // Days outside the printed five count too; other columns do not.
        const QStringList days{QStringLiteral("sunday"), QStringLiteral("friday"), QStringLiteral("monday")};
        // The modulo starts again at sunday if a data row gives more than three lengths.
        for (int i = 0; i < lengths.size(); ++i)
            report.rows << buzzpage_test::cell(QStringLiteral("Math"), lengths[i], days[i % days.size()]);
        report.rows << buzzpage_test::cell(QStringLiteral("Other"), 400);
        QCOMPARE(buzz_pagination::columnCost(report, QStringLiteral("Math")), cost);
        QCOMPARE(buzz_pagination::flexFor(cost), flex);
    }

    void costCountsUtf16Units()
    {
        // Column B tells the two ways of counting apart: its 31 letters would stay under the limit
        // of 60 and cost 1.0, while its 62 code units cost 1.4.
        WeeklyBuzzReport report;
        // 30 letters outside the basic plane are 60 code units; one more is 62.
        const QString wide = QString::fromUcs4(U"\U0001F600").repeated(30);
        report.rows << BuzzCell{QStringLiteral("A"), {}, {}, QStringLiteral("sunday"), wide, {}}
                    << BuzzCell{QStringLiteral("B"), {}, {}, QStringLiteral("sunday"), wide + QString::fromUcs4(U"\U0001F600"), {}};
        QCOMPARE(buzz_pagination::columnCost(report, QStringLiteral("A")), 1.0);
        QCOMPARE(buzz_pagination::columnCost(report, QStringLiteral("B")), 1.4);
    }

    void paginateWith_data()
    {
        using buzzpage_test::group;
        using buzzpage_test::names;
        QTest::addColumn<QList<SubjectGroup>>("groups");
        QTest::addColumn<Lengths>("lengths");
        QTest::addColumn<QList<QStringList>>("expected");

        // An empty report still yields one part, with no columns in it, rather than an empty list
        // of parts.
        QTest::newRow("no groups") << QList<SubjectGroup>{} << Lengths{} << QList<QStringList>{QStringList()};

        // No lengths are given, so each column costs the minimum of 1.0. Seven of them add up to
        // exactly 7.0, which shows that a part may be filled to its capacity and not only below
        // it.
        QList<SubjectGroup> seven;
        for (const QString& c : names(7))
            seven << group(c, {c});
        QTest::newRow("seven of cost 1.0 fit") << seven << Lengths{} << QList<QStringList>{names(7)};

        // The eighth column would bring the sum to 8.0, so it opens a second part. The uneven 7 +
        // 1 is right at this level, because paginateWith fills greedily; paginateColumns turns the
        // same input into 4 + 4.
        QList<SubjectGroup> eight = seven;
        eight << group(QStringLiteral("c8"), {QStringLiteral("c8")});
        QTest::newRow("eight at full capacity: 7 + 1")
            << eight << Lengths{} << QList<QStringList>{names(7), {QStringLiteral("c8")}};

        // 2.0 open, then a group of 5.4: 7.4 exceeds 7.0, so it starts a part.
        const QList<SubjectGroup> heavy{group(QStringLiteral("a"), {QStringLiteral("a1")}), group(QStringLiteral("b"), {QStringLiteral("b1")}),
                                        group(QStringLiteral("H"), {QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")})};
        // The open part has 5.0 left, enough for two of the three 1.8 columns, yet H moves over
        // whole: a group that fits into a part of its own is not sliced to fill a gap.
        QTest::newRow("5.4 after 2.0 starts a part")
            << heavy
            << Lengths{{QStringLiteral("h1"), 151}, {QStringLiteral("h2"), 151}, {QStringLiteral("h3"), 151}}
            << QList<QStringList>{{QStringLiteral("a1"), QStringLiteral("b1")}, {QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")}};

        // A wide group starts afresh; its last slice stays open for the next group.
        const QList<SubjectGroup> wide{group(QStringLiteral("s"), {QStringLiteral("s1")}), group(QStringLiteral("W"), names(9, QStringLiteral("w"))),
                                       group(QStringLiteral("t"), {QStringLiteral("t1")})};
        // W costs 9.0 and fits no single part. It does not use the 6.0 left beside s1 but is cut
        // into 7 + 2, and t1 then joins the last slice for a sum of 3.0.
        QTest::newRow("wide group shares its last slice")
            << wide << Lengths{}
            << QList<QStringList>{{QStringLiteral("s1")}, names(7, QStringLiteral("w")),
                                  {QStringLiteral("w8"), QStringLiteral("w9"), QStringLiteral("t1")}};

        // 1.8 x 3 = 5.4, the fourth would make 7.2: cut there.
        QTest::newRow("wide group of heavy columns")
            << QList<SubjectGroup>{group(QStringLiteral("W"), names(5, QStringLiteral("w")))}
            << Lengths{{QStringLiteral("w1"), 200}, {QStringLiteral("w2"), 200}, {QStringLiteral("w3"), 200},
                                          {QStringLiteral("w4"), 200}, {QStringLiteral("w5"), 200}}
            << QList<QStringList>{names(3, QStringLiteral("w")), {QStringLiteral("w4"), QStringLiteral("w5")}};
    }
    // Runs the filling at the fixed base capacity, without the rebalancing that paginateColumns
    // adds, so the expected parts follow from adding up costs in order.
    void paginateWith()
    {
        QFETCH(QList<SubjectGroup>, groups);
        QFETCH(Lengths, lengths);
        QFETCH(QList<QStringList>, expected);
        WeeklyBuzzReport report;
        report.groups = groups;
        // Only columns listed in lengths get a row, on sunday; the others have no text and cost
        // 1.0.
        for (const auto& [column, length] : lengths)
            report.rows << buzzpage_test::cell(column, length);
        QCOMPARE(buzzpage_test::shape(buzz_pagination::paginateWith(report, buzz_pagination::kBaseCapacity)), expected);
    }

    void paginateColumns_data()
    {
        QTest::addColumn<int>("singles");
        QTest::addColumn<QList<int>>("partSizes");
        // The single size 0 stands for one part without columns, as in the "no groups" case of
        // paginateWith.
        QTest::newRow("no groups") << 0 << QList<int>{0};
        QTest::newRow("seven: one part, no rebalancing") << 7 << QList<int>{7};
        QTest::newRow("eight: 4 + 4") << 8 << QList<int>{4, 4};
        // Greedy filling would give 7 + 7 + 1. The number of parts stays at three, and the columns
        // are spread evenly over them.
        QTest::newRow("fifteen: 5 + 5 + 5") << 15 << QList<int>{5, 5, 5};
    }
    void paginateColumns()
    {
        QFETCH(int, singles);
        QFETCH(QList<int>, partSizes);
        // Ten characters are well under the limit of 60, so each column costs 1.0 and the part
        // sizes can be read as costs.
        const QList<Part> parts = buzz_pagination::paginateColumns(buzzpage_test::singles(singles, 10));
        QList<int> sizes;
        for (const Part& part : parts)
            sizes << int(buzz_pagination::columnsOf(part).size());
        QCOMPARE(sizes, partSizes);
    }

    void tenColumnGroupSplitsFivePlusFive()
    {
        // The report has no rows, so the ten columns cost 10.0 together. That needs two parts, and
        // balancing moves the cut from 7 + 3 to 5 + 5.
        WeeklyBuzzReport report;
        report.groups << SubjectGroup{QStringLiteral("English"), QStringLiteral("الإنجليزية"), buzzpage_test::names(10),
                                      buzzpage_test::names(10, QStringLiteral("L"))};
        const QList<Part> parts = buzz_pagination::paginateColumns(report);
        // QCOMPARE leaves the test function when it fails, so the size checks have to come before
        // the parts and their groups are indexed.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].size(), 1);
        QCOMPARE(parts[1].size(), 1);
        QCOMPARE(parts[0][0].title, QStringLiteral("English"));
        // Only the main title gets the suffix, and only from the second slice on; the Arabic title
        // is carried over unchanged.
        QCOMPARE(parts[1][0].title, QStringLiteral("English (cont.)"));
        QCOMPARE(parts[1][0].titleAr, QStringLiteral("الإنجليزية"));
        QCOMPARE(parts[0][0].columns, buzzpage_test::names(10).mid(0, 5));
        QCOMPARE(parts[1][0].columns, buzzpage_test::names(10).mid(5));
        // There is a label for each column here, so the labels are cut at the same place as the
        // columns and the second part starts with L6.
        QCOMPARE(parts[1][0].labels, buzzpage_test::names(10, QStringLiteral("L")).mid(5));
    }

    // The start index is included and the end index is not, both counted from 0. The number is the
    // slice's position within its group, where 0 keeps the plain title.
    void slice_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("labels");
        // Four labels for six columns.
        QTest::newRow("first slice within the labels") << 0 << 3 << 0 << QStringLiteral("Math") << QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
        // The end equals the label count of 4, which is still within reach, so both labels are
        // kept.
        QTest::newRow("ends at the last label") << 2 << 4 << 1 << QStringLiteral("Math (cont.)") << QStringList{QStringLiteral("L3"), QStringLiteral("L4")};
        // Column c4 does have a label, L4, but the slice runs on to c6. Labels are given for the
        // whole slice or not at all, so the list comes back empty.
        QTest::newRow("ends beyond the labels") << 3 << 6 << 2 << QStringLiteral("Math (cont.)") << QStringList{};
    }
    void slice()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, number);
        QFETCH(QString, title);
        QFETCH(QStringList, labels);
        const SubjectGroup math{QStringLiteral("Math"), QStringLiteral("رياضيات"), buzzpage_test::names(6),
                                buzzpage_test::names(4, QStringLiteral("L"))};
        const SubjectGroup part = buzz_pagination::slice(math, start, end, number);
        QCOMPARE(part.title, title);
        QCOMPARE(part.titleAr, QStringLiteral("رياضيات"));
        // The second argument of mid is a length, not an end index, hence the subtraction.
        QCOMPARE(part.columns, buzzpage_test::names(6).mid(start, end - start));
        QCOMPARE(part.labels, labels);
    }

    // The heights follow from 492 for a flat middle part: a group header takes 30, being first
    // takes 62 and being last takes 75. A single flat part pays for both ends, 492 - 62 - 75 =
    // 355, and a grouped one is left with 325.
    void freeHeight_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("last");
        QTest::addColumn<double>("height");
        QTest::newRow("single flat part") << false << true << true << 355.0;
        QTest::newRow("single grouped part") << true << true << true << 325.0;
        QTest::newRow("first of several, flat") << false << true << false << 430.0;
        QTest::newRow("last of several, flat") << false << false << true << 417.0;
        QTest::newRow("middle grouped part") << true << false << false << 462.0;
        QTest::newRow("middle flat part") << false << false << false << 492.0;
    }
    void freeHeight()
    {
        QFETCH(bool, grouped);
        QFETCH(bool, first);
        QFETCH(bool, last);
        QFETCH(double, height);
        // The three flags are plain bools, so swapping them would compile; their order is grouped,
        // first, last.
        QCOMPARE(buzz_pagination::freeHeight(grouped, first, last), height);
    }

    // The rows sit on both sides of the steps, which come after 4, 6, 8, 10, 14, 20 and 30
    // columns. Zero columns use the largest fonts, and beyond 30 the sizes are 5.5 and 5.0.
    void fontTables_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("header");
        QTest::addColumn<double>("cell");
        QTest::newRow("0") << 0 << 12.0 << 11.0;
        QTest::newRow("4") << 4 << 12.0 << 11.0;
        QTest::newRow("5") << 5 << 11.0 << 10.0;
        QTest::newRow("6") << 6 << 11.0 << 10.0;
        QTest::newRow("7") << 7 << 10.0 << 9.0;
        QTest::newRow("8") << 8 << 10.0 << 9.0;
        // From nine columns on the header is only half a point larger than the cells; up to eight
        // it is a full point larger.
        QTest::newRow("9") << 9 << 9.0 << 8.5;
        QTest::newRow("10") << 10 << 9.0 << 8.5;
        QTest::newRow("11") << 11 << 8.0 << 7.5;
        QTest::newRow("14") << 14 << 8.0 << 7.5;
        QTest::newRow("15") << 15 << 7.0 << 6.5;
        QTest::newRow("20") << 20 << 7.0 << 6.5;
        QTest::newRow("21") << 21 << 6.0 << 5.5;
        QTest::newRow("30") << 30 << 6.0 << 5.5;
        QTest::newRow("31") << 31 << 5.5 << 5.0;
    }
    void fontTables()
    {
        QFETCH(int, columns);
        QFETCH(double, header);
        QFETCH(double, cell);
        QCOMPARE(buzz_pagination::headerFontFor(columns), header);
        QCOMPARE(buzz_pagination::cellFontFor(columns), cell);
    }

    // The expected height is (lines x font x 1.65 + 9) x 1.08, with the part in brackets raised to
    // at least 30. The floor therefore shows up as 30 x 1.08 = 32.4. The total flex of 33 is the
    // column's 20 plus a fixed 13.
    void estimateRow_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<double>("estimate");
        // One column of flex 20 (total 33): width 20 x 802 / 33 - 14.
        QTest::newRow("empty day") << QString() << 10.0 << 32.4;
        QTest::newRow("blank day") << QStringLiteral("   ") << 10.0 << 32.4;
        // One line at 10 points needs 16.5 + 9 = 25.5, which is below the floor.
        QTest::newRow("short line: the floor of 30") << QStringLiteral("Quiz") << 10.0 << 32.4;
        // At 14 points one line needs 23.1 + 9 = 32.1, just above the floor, so here the formula
        // itself decides.
        QTest::newRow("one line at 14") << QStringLiteral("Quiz") << 14.0 << (14 * 1.65 + 9) * 1.08;
        // 60 characters: 60 x 0.6 x 10 / 472.06 rounds up to 1 line; three lines given.
        QTest::newRow("three lines") << QStringLiteral("a\nb\nc") << 10.0 << (3 * 10 * 1.65 + 9) * 1.08;
        // Dropping the empty middle line would leave two lines and 45.36 instead of 63.18.
        QTest::newRow("empty line counts") << QStringLiteral("a\n\nc") << 10.0 << (3 * 10 * 1.65 + 9) * 1.08;
    }
    void estimateRow()
    {
        QFETCH(QString, activity);
        QFETCH(double, fontSize);
        QFETCH(double, estimate);
        WeeklyBuzzReport report;
        // The activity is placed directly rather than through the cell helper, because these cases
        // need newlines and blanks.
        report.rows << BuzzCell{QStringLiteral("A"), {}, {}, QStringLiteral("sunday"), activity, {}};
        QVERIFY(qAbs(buzz_pagination::estimateRow(report, {QStringLiteral("A")}, {20}, QStringLiteral("sunday"), fontSize)
                     - estimate) < 1e-9);
    }

    void estimateRowWrapsLongLines()
    {
        // 100 characters at 10 points across 472.06 points: 1.27 -> 2 lines.
        WeeklyBuzzReport report;
        report.rows << buzzpage_test::cell(QStringLiteral("A"), 100) << buzzpage_test::cell(QStringLiteral("B"), 10);
        const double width = 20.0 * 802 / 33 - 14;
        // Checks the test's own arithmetic first, so that a changed width constant here is not
        // mistaken for a wrong estimate.
        QVERIFY(std::ceil(100 * 0.6 * 10 / width) == 2);
        QVERIFY(qAbs(buzz_pagination::estimateRow(report, {QStringLiteral("A")}, {20}, QStringLiteral("sunday"), 10)
                     - (2 * 10 * 1.65 + 9) * 1.08)
                < 1e-9);
        // The tallest column wins; a narrower share wraps more: flex 20 of 89 total.
        const double narrow = 20.0 * 802 / 89 - 14;
        // The total of 89 is 13 + 36 + 20 + 20, which leaves A about 166.2 points. Its 600 points
        // of text then take 3.61, rounded up to 4 lines, and the row becomes (66 + 9) x 1.08 = 81.
        const double lines = std::ceil(100 * 0.6 * 10 / narrow);
        QVERIFY(lines > 2);
        // Columns and flexes are matched by position. A stands in the middle, with the short B
        // before it and C without a row after it, so the result cannot come from just the first or
        // the last column.
        QVERIFY(qAbs(buzz_pagination::estimateRow(report, {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")},
                                                  {36, 20, 20}, QStringLiteral("sunday"), 10)
                     - (lines * 10 * 1.65 + 9) * 1.08)
                < 1e-9);
        // Another day has nothing.
        QCOMPARE(buzz_pagination::estimateRow(report, {QStringLiteral("A")}, {20}, QStringLiteral("monday"), 10), 32.4);
    }

    // The height sought is the largest m up to 80 for which the sum of max(estimate, m) over the
    // days still fits the free height.
    void minRowHeight_data()
    {
        QTest::addColumn<QList<double>>("estimates");
        QTest::addColumn<double>("freeHeight");
        QTest::addColumn<double>("height");
        // All five rows can grow alike, so the height is 355 / 5 = 71.
        QTest::newRow("five empty days in 355") << QList<double>{32.4, 32.4, 32.4, 32.4, 32.4} << 355.0 << 71.0;
        // An even share would be 462 / 5 = 92.4, so the cap decides.
        QTest::newRow("capped at 80") << QList<double>{32.4, 32.4, 32.4, 32.4, 32.4} << 462.0 << 80.0;
        // The tall day keeps its 155 and the other four share the remaining 200, which gives 50
        // each.
        QTest::newRow("one tall day") << QList<double>{155.0, 32.4, 32.4, 32.4, 32.4} << 355.0 << 50.0;
        // The estimates alone need 500, so no minimum height can fit and the result is 0.
        QTest::newRow("rows overflow") << QList<double>{100.0, 100.0, 100.0, 100.0, 100.0} << 355.0 << 0.0;
    }
    void minRowHeight()
    {
        QFETCH(QList<double>, estimates);
        QFETCH(double, freeHeight);
        QFETCH(double, height);
        // The bisection approaches from below, so the result may fall slightly short of the exact
        // height but must not exceed it, or the rows would no longer fit.
        const double m = buzz_pagination::minRowHeight(estimates, freeHeight);
        // Twenty halvings of 80: within 80 / 2^20 below the exact height.
        QVERIFY2(m <= height + 1e-12 && height - m < 1e-3, qPrintable(QString::number(m, 'f', 6)));
        double sum = 0;
        for (const double h : estimates)
            sum += std::max(h, m);
        // A sum above the free height is accepted only with m at 0, where the estimates overflow
        // by themselves.
        QVERIFY(sum <= freeHeight || m == 0);
    }

    void fitKeepsSmallStartAtTwentyColumns()
    {
        // Rows far too tall for the page: a start of 6.5 is never lowered.
        const WeeklyBuzzReport report = buzzpage_test::filled(20, 600);
        // The report has one group, so the whole of it is fitted as a single part and the table
        // lookup sees all 20 columns.
        const Part part{report.groups};
        const buzz_pagination::PartFit fit = buzz_pagination::fitPart(report, part, true, true, true);
        QCOMPARE(fit.columns.size(), 20);
        QCOMPARE(fit.cellFont, 6.5);
        // The table's 7.0 stands, because the cell font plus 1.5 would be 8.0 and that limit only
        // ever lowers the header.
        QCOMPARE(fit.headerFont, 7.0);
        QCOMPARE(fit.minRowHeight, 0.0);
        // At 600 characters each column has the top flex of 36, and the fixed 13 is added once,
        // giving 733.
        QCOMPARE(fit.totalFlex, 13 + 20 * 36);
    }

    // Eight columns start at a cell font of 9 and a header of 10, and a single flat part has 355
    // free. The lengths range from rows that fit at once to rows that overflow even at 6.5.
    void fitLowersFontInHalfSteps_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("short: stays at 9") << 10;
        QTest::newRow("medium") << 140;
        QTest::newRow("long") << 150;
        QTest::newRow("very long: down to 6.5") << 2000;
    }
    void fitLowersFontInHalfSteps()
    {
        QFETCH(int, length);
        const WeeklyBuzzReport report = buzzpage_test::filled(8, length);
        const Part part{report.groups};
        const buzz_pagination::PartFit fit = buzz_pagination::fitPart(report, part, false, true, true);
        // Adds up the row estimates at any font size, using the columns and flexes the fit itself
        // chose, so the sizes next to the chosen one can be tested as well.
        const auto sumAt = [&](double size) {
            double sum = 0;
            for (const weekly_buzz::PrintedDay& day : weekly_buzz::printedDays())
                sum += buzz_pagination::estimateRow(report, fit.columns, fit.flexes, day.key, size);
            return sum;
        };
        QVERIFY(fit.cellFont <= 9 && fit.cellFont >= 6.5);
        // Multiples of one half are exact in binary, so the remainder is exactly 0 and the
        // comparison needs no tolerance.
        QCOMPARE(std::fmod(9 - fit.cellFont, 0.5), 0.0);
        // Lowered only while the rows overflow, and no further than needed.
        if (fit.cellFont < 9)
            QVERIFY(sumAt(fit.cellFont + 0.5) > fit.freeHeight);
        // At 6.5 the lowering ends whether or not the rows fit, so only a larger font promises
        // that they do.
        if (fit.cellFont > 6.5)
            QVERIFY(sumAt(fit.cellFont) <= fit.freeHeight);
        // The header follows the cells down but never exceeds its table value: cells at 9 would
        // allow 10.5 and get 10, while cells at 6.5 get 8.
        QCOMPARE(fit.headerFont, std::min(10.0, fit.cellFont + 1.5));
        QVERIFY(fit.headerFont <= fit.cellFont + 1.5);
        if (length == 10)
            QCOMPARE(fit.cellFont, 9.0);
        if (length == 2000) {
            QCOMPARE(fit.cellFont, 6.5);
            QCOMPARE(fit.minRowHeight, 0.0);
        }
        QCOMPARE(fit.rowEstimates.size(), 5);
        // The stored estimates must belong to the final font, not to the starting one, and begin
        // with sunday.
        QCOMPARE(fit.rowEstimates[0], buzz_pagination::estimateRow(report, fit.columns, fit.flexes, QStringLiteral("sunday"), fit.cellFont));
    }

    // The limit acts as min(room, 355), with 355 being the free height of a single flat part, and
    // a negative result is raised to 0.
    void roomLimitOnlyLowers_data()
    {
        QTest::addColumn<double>("room");
        QTest::addColumn<double>("fitted");
        QTest::newRow("no limit") << std::numeric_limits<double>::infinity() << 355.0;
        QTest::newRow("more room than allowed for") << 400.0 << 355.0;
        QTest::newRow("less room") << 300.0 << 300.0;
        QTest::newRow("none left") << -5.0 << 0.0;
    }
    void roomLimitOnlyLowers()
    {
        QFETCH(double, room);
        QFETCH(double, fitted);
        const WeeklyBuzzReport report = buzzpage_test::filled(3, 10);
        // Three short columns give five rows at the floor of 32.4, 162 together. They fit into 300
        // and 355, but not into 0.
        const buzz_pagination::PartFit fit = buzz_pagination::fitPart(report, Part{report.groups}, false, true, true, room);
        QCOMPARE(fit.freeHeight, fitted);
        // The minimum height must come from the limited height: with 300 left it is about 60 per
        // row instead of 71.
        QCOMPARE(fit.minRowHeight, buzz_pagination::minRowHeight(fit.rowEstimates, fitted));
        double sum = 0;
        for (const double h : fit.rowEstimates)
            sum += std::max(h, fit.minRowHeight);
        // With no room left the 162 of the rows cannot fit, so that case passes through the
        // minimum height of 0.
        QVERIFY(sum <= fitted + 1e-9 || fit.minRowHeight == 0);
    }

    void fitMediumLengthIsLowered()
    {
        // 8 columns of 140 characters every day do not fit a single flat part at 9.
        const WeeklyBuzzReport report = buzzpage_test::filled(8, 140);
        // At 9 points a column of flex 28 out of 237 is about 80.8 wide, so 756 points of text
        // take 10 lines. A day then needs (148.5 + 9) x 1.08 = 170.1, and five days need 850.5
        // against 355 free.
        const buzz_pagination::PartFit fit = buzz_pagination::fitPart(report, Part{report.groups}, false, true, true);
        QVERIFY2(fit.cellFont < 9, qPrintable(QString::number(fit.cellFont)));
    }
};

// The moc output has to be included below because the Q_OBJECT class is defined in this source
// file and not in a header.
VELMORA_TEST_MAIN(TestBuzzPagination)
#include "tst_buzzpagination.moc"
