/*
 * Splits the columns of a weekly report into printable parts and works out the fonts and row
 * heights for each. paginateColumns comes first and decides which groups, or slices of groups,
 * share a part; fitPart then takes one part at a time and sizes it. Both rest on columnCost, which
 * serves as the measure of width for the split and, through flexFor, as the column's share of the
 * printed width. The functions keep no state, and the heights are estimates from text length, not
 * measurements of laid-out text.
 */
#include "Admin/Ridedidi/Print/BuzzPagination.h"

#include <algorithm>
#include <cmath>

namespace buzz_pagination {

// The longest single activity decides, not the total: up to 60 characters cost 1.0, 61 to 150 cost
// 1.4, and more cost 1.8. A column without rows costs 1.0.
double columnCost(const WeeklyBuzzReport& report, const QString& column)
{
    qsizetype longest = 0;
    for (const BuzzCell& row : report.rows)
        if (row.column == column)
            longest = std::max(longest, row.activity.size());
    if (longest <= 60)
        return 1.0;
    if (longest <= 150)
        return 1.4;
    return 1.8;
}

int flexFor(double cost)
{
    // Gives 20, 28 or 36 for the three costs. Rounding guards against a product that lands just
    // under the whole number, which a plain cast would cut down by one.
    return int(std::lround(cost * 20));
}

// Takes the columns from start up to, but not including, end. Slices after the first get the
// continuation mark in title, while titleAr stays as it is.
SubjectGroup slice(const SubjectGroup& group, int start, int end, int partNumber)
{
    SubjectGroup result;
    result.title = partNumber == 0 ? group.title : group.title + QStringLiteral(" (cont.)");
    result.titleAr = group.titleAr;
    result.columns = group.columns.mid(start, end - start);
    // Labels match columns by position. When there are too few to reach end, the slice gets none.
    if (group.labels.size() >= end)
        result.labels = group.labels.mid(start, end - start);
    return result;
}

// Fills parts greedily in report order. openCost is the cost of what lies in open and has to be
// kept with it, since it decides whether the next group still fits. With capacity 4, a group
// costing 1.8, 1.8 and 1.0 is cut after two columns, because 4.6 is too much; the third opens a
// new part at cost 1.0, which a following group of up to 3.0 can join.
QList<Part> paginateWith(const WeeklyBuzzReport& report, double capacity)
{
    QList<Part> parts;
    Part open;
    double openCost = 0;
    const auto close = [&] {
        if (!open.isEmpty())
            parts << open;
        open.clear();
        openCost = 0;
    };

    for (const SubjectGroup& group : report.groups) {
        QList<double> costs;
        double sum = 0;
        for (const QString& column : group.columns) {
            costs << columnCost(report, column);
            sum += costs.last();
        }
        if (sum <= capacity) {
            if (openCost + sum > capacity)
                close();
            open << group;
            openCost += sum;
            continue;
        }
        // Too wide for any part: it starts afresh and is cut between columns.
        close();
        int start = 0;
        int number = 0;
        double running = 0;
        for (int l = 0; l < group.columns.size(); ++l) {
            // start < l keeps a slice from being empty: a column that alone exceeds the capacity
            // still gets a slice.
            if (running + costs[l] > capacity && start < l) {
                open << slice(group, start, l, number);
                close();
                ++number;
                start = l;
                running = 0;
            }
            running += costs[l];
            openCost = running;
        }
        // The last slice stays open for the groups that follow.
        open << slice(group, start, int(group.columns.size()), number);
        openCost = running;
    }
    close();
    // A report without groups still gives one empty part, so callers can count on at least one.
    if (parts.isEmpty())
        parts << Part();
    return parts;
}

// Evens out the parts without adding any, by looking for the smallest capacity that needs no more
// parts than the base split. If ten groups of cost 1.0 first fall into 8 and 2, the search starts
// at 10 / 2 = 5.0 and gives 5 and 5. It starts no lower than 1.8, the highest cost of one column.
QList<Part> paginateColumns(const WeeklyBuzzReport& report)
{
    const QList<Part> base = paginateWith(report, kBaseCapacity);
    const qsizetype count = base.size();
    if (count == 1)
        return base;
    double total = 0;
    for (const SubjectGroup& group : report.groups)
        for (const QString& column : group.columns)
            total += columnCost(report, column);
    for (double target = std::max(total / double(count), 1.8); target < kBaseCapacity; target += 0.1) {
        const QList<Part> parts = paginateWith(report, target);
        if (parts.size() <= count)
            return parts;
    }
    return base;
}

QStringList columnsOf(const Part& part)
{
    QStringList columns;
    for (const SubjectGroup& group : part)
        columns << group.columns;
    return columns;
}

// A part that is both first and last has 355, or 325 when grouped; an ungrouped one in the middle
// has 355 + 75 + 62 = 492.
double freeHeight(bool grouped, bool firstPart, bool lastPart)
{
    double height = 355;
    if (!lastPart)
        height += 75;
    if (!firstPart)
        height += 62;
    if (grouped)
        height -= 30;
    return height;
}

double headerFontFor(int columnCount)
{
    if (columnCount <= 4)
        return 12;
    if (columnCount <= 6)
        return 11;
    if (columnCount <= 8)
        return 10;
    if (columnCount <= 10)
        return 9;
    if (columnCount <= 14)
        return 8;
    if (columnCount <= 20)
        return 7;
    if (columnCount <= 30)
        return 6;
    return 5.5;
}

// The starting size, which fitPart may lower. It stays half a point to one point under
// headerFontFor for the same count.
double cellFontFor(int columnCount)
{
    if (columnCount <= 4)
        return 11;
    if (columnCount <= 6)
        return 10;
    if (columnCount <= 8)
        return 9;
    if (columnCount <= 10)
        return 8.5;
    if (columnCount <= 14)
        return 7.5;
    if (columnCount <= 20)
        return 6.5;
    if (columnCount <= 30)
        return 5.5;
    return 5;
}

double estimateRow(const WeeklyBuzzReport& report, const QStringList& columns, const QList<int>& flexes,
                   const QString& dayKey, double fontSize)
{
    int total = kDayFlex;
    for (const int flex : flexes)
        total += flex;
    double tallest = 30;
    for (int c = 0; c < columns.size() && c < flexes.size(); ++c) {
        const QString activity = report.activityFor(columns[c], dayKey);
        if (activity.trimmed().isEmpty())
            continue;
        const double width = double(flexes[c]) * kWidthBasis / double(total) - 14;
        double lines = 0;
        // A character is taken as 0.6 of the font size wide. At size 10 and width 100, 50
        // characters need 300 / 100 = 3 lines, so the height is 3 * 10 * 1.65 + 9 = 58.5 before
        // the final 8 percent. A blank line counts as one.
        for (const QString& line : activity.split(QLatin1Char('\n')))
            lines += std::max(1.0, std::ceil(double(line.size()) * 0.6 * fontSize / width));
        tallest = std::max(tallest, lines * fontSize * 1.65 + 9);
    }
    return tallest * 1.08;
}

// Halves the range 20 times to find the largest floor up to 80 that still fits when shorter rows
// are raised to it. Estimates of 40, 60 and 100 with 220 free give about 60. If the estimates
// alone are too tall, the result is 0.
double minRowHeight(const QList<double>& estimates, double freeHeight)
{
    double lo = 0;
    double hi = 80;
    for (int step = 0; step < 20; ++step) {
        const double mid = (lo + hi) / 2;
        double sum = 0;
        for (const double h : estimates)
            sum += std::max(h, mid);
        if (sum > freeHeight)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

PartFit fitPart(const WeeklyBuzzReport& report, const Part& part, bool grouped, bool firstPart, bool lastPart, double roomLimit)
{
    PartFit fit;
    fit.columns = columnsOf(part);
    for (const QString& column : fit.columns) {
        fit.flexes << flexFor(columnCost(report, column));
        fit.totalFlex += fit.flexes.last();
    }
    fit.freeHeight = std::min(freeHeight(grouped, firstPart, lastPart), std::max(0.0, roomLimit));
    const int n = int(fit.columns.size());
    const QList<weekly_buzz::PrintedDay>& days = weekly_buzz::printedDays();
    const auto rowsAt = [&](double size) {
        QList<double> heights;
        for (const weekly_buzz::PrintedDay& day : days)
            heights << estimateRow(report, fit.columns, fit.flexes, day.key, size);
        return heights;
    };
    const auto sumOf = [](const QList<double>& heights) {
        double sum = 0;
        for (const double h : heights)
            sum += h;
        return sum;
    };

    fit.cellFont = cellFontFor(n);
    // Shrinks in half points but not below 6.5, so the rows may still be too tall afterwards. More
    // than 14 columns start at 6.5 or less and are not shrunk.
    while (fit.cellFont > 6.5 && sumOf(rowsAt(fit.cellFont)) > fit.freeHeight)
        fit.cellFont -= 0.5;
    fit.headerFont = std::min(headerFontFor(n), fit.cellFont + 1.5);
    // Estimated again at the final size, since minRowHeight has to work from the rows as they will
    // be printed.
    fit.rowEstimates = rowsAt(fit.cellFont);
    fit.minRowHeight = minRowHeight(fit.rowEstimates, fit.freeHeight);
    return fit;
}

} // namespace buzz_pagination
