#pragma once
// How the activity grid is spread over A4 landscape parts and fitted to the
// page, decided from the activity texts alone before anything is laid out:
// each column's width cost, the parts (a too-wide group sliced, the columns
// rebalanced so the parts come out even), and per part the font sizes and
// the smallest row height that fill the free height without overflowing it.

#include "Admin/Ridedidi/Print/WeeklyBuzzReport.h"

#include <QList>
#include <QStringList>

#include <limits>

namespace buzz_pagination {

// The most cost one part holds.
inline constexpr double kBaseCapacity = 7.0;
// The day column's width share.
inline constexpr int kDayFlex = 13;
// The width the row estimate divides among the flexes (points).
inline constexpr double kWidthBasis = 802.0;

using Part = QList<SubjectGroup>;

// 1.0 when the column's longest activity (any day, UTF-16 code units) is at
// most 60, 1.4 up to 150, 1.8 above.
double columnCost(const WeeklyBuzzReport& report, const QString& column);
// Cost x 20, halves away from zero: 20, 28 or 36.
int flexFor(double cost);

// The columns of start..end (exclusive) of group; slices after the first are
// titled " (cont.)"; labels only when the group has at least end of them.
SubjectGroup slice(const SubjectGroup& group, int start, int end, int partNumber);
// First-fit over the groups for one capacity; one empty part when nothing.
QList<Part> paginateWith(const WeeklyBuzzReport& report, double capacity);
// As many parts as at full capacity, the columns spread as evenly as the
// first-fit order allows.
QList<Part> paginateColumns(const WeeklyBuzzReport& report);

// The part's columns, group after group.
QStringList columnsOf(const Part& part);

// Points left for the five day rows of a part.
double freeHeight(bool grouped, bool firstPart, bool lastPart);
// Starting font sizes by the part's number of columns.
double headerFontFor(int columnCount);
double cellFontFor(int columnCount);

// The estimated height of one day row of the columns (flexes parallel) at
// font size f; 32.4 for a day without activities.
double estimateRow(const WeeklyBuzzReport& report, const QStringList& columns, const QList<int>& flexes,
                   const QString& dayKey, double fontSize);
// The largest height up to 80 that, given to every shorter row, keeps the
// rows within freeHeight (20 halvings); 0 when the rows alone overflow.
double minRowHeight(const QList<double>& estimates, double freeHeight);

struct PartFit {
    QStringList columns;
    QList<int> flexes;      // parallel to columns
    int totalFlex = kDayFlex;
    double freeHeight = 0;
    double cellFont = 0;
    double headerFont = 0;
    QList<double> rowEstimates;  // Sunday..Thursday at cellFont
    double minRowHeight = 0;
};
// The fitting of one part: flexes, font sizes and the minimum row height.
// roomLimit: the height the rows really have when the writer's heading,
// strip or notes come out taller than freeHeight allows for; the smaller of
// the two is fitted.
PartFit fitPart(const WeeklyBuzzReport& report, const Part& part, bool grouped, bool firstPart, bool lastPart,
                double roomLimit = std::numeric_limits<double>::infinity());

} // namespace buzz_pagination
