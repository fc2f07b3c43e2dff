#pragma once
// The grade report over several exams: every student's marks combined, the
// fixed grade bands, the class figures, the visible rows and the copied
// summary. Widget-free; the screen and the printout compute from these.

#include "Admin/Exam/StudentDegree.h"
#include "Admin/Exam/StudentExam.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace grade_report {

// One student of a report: his name and his mark in each exam that has one.
// Every figure is measured only over the given exams that have his mark.
struct StudentAggregate {
    QString name;
    QHash<int, double> degrees;  // exam id → mark

    double totalDegree(const QList<StudentExam>& exams) const;
    double totalFull(const QList<StudentExam>& exams) const;
    int enteredCount(const QList<StudentExam>& exams) const;
    // 0 when totalFull is 0 or less.
    double percentage(const QList<StudentExam>& exams) const;
    // The same over the exams whose type equals type exactly.
    double typeDegree(const QList<StudentExam>& exams, const QString& type) const;
    double typeFull(const QList<StudentExam>& exams, const QString& type) const;
    double typePercentage(const QList<StudentExam>& exams, const QString& type) const;

    bool operator==(const StudentAggregate&) const = default;
};

// The fixed bands, in band order; a percentage belongs to the first band
// whose lower bound it reaches. The last ("راسب") has no bound.
struct Band {
    QString name;
    std::optional<double> lowerBound;
    QColor colour;
};
inline constexpr int kBandCount = 5;
const std::array<Band, kBandCount>& bands();
int bandIndex(double percentage);
const Band& bandOf(double percentage);

// Every number of the report: whole values without a point, others with one
// decimal, ties away from zero (99.96 → "100.0", 0.25 → "0.3", 100 → "100").
QString fmt(double value);

enum class SortMode { rankDesc, lowestFirst, nameAsc };

// The loaded exams whose id is ticked, ascending by their date text.
QList<StudentExam> selectedExams(const QList<StudentExam>& loaded, const QList<int>& tickedIds);
// Trimmed, non-empty, distinct; years sorted ascending, types in order of
// first appearance.
QStringList availableYears(const QList<StudentExam>& loaded);
QStringList availableTypes(const QList<StudentExam>& loaded);
// The exams passing the year and type filters (trimmed values) and the name
// search (trimmed, case-sensitive), in list order.
QList<StudentExam> filteredExams(const QList<StudentExam>& loaded, const std::optional<QString>& year,
                                 const std::optional<QString>& type, const QString& search);

// Combines marks per student: answers[i] holds the marks of exams[i]. Walks
// the exams in order and each answer in the server's order; a student's name
// is that of his first mark ("طالب #" + id without one); a later mark of the
// same student in the same exam replaces the earlier. A mark that is not a
// number is left out, as if the exam had none of his. Students in order of
// first appearance.
QList<StudentAggregate> combine(const QList<StudentExam>& exams, const QList<QList<StudentDegree>>& answers);

// Class figures over the whole report.
struct ClassFigures {
    int students = 0;
    double average = 0;      // mean of the percentages; 0 when empty
    int passCount = 0;       // percentage at least the threshold
    double passRate = 0;     // passCount / students * 100; 0 when empty
    std::optional<int> top;     // index in the report; first met wins ties
    std::optional<int> bottom;
    std::array<int, kBandCount> distribution{};
};
ClassFigures figures(const QList<StudentAggregate>& report, const QList<StudentExam>& exams, double threshold);

// The report's students whose name contains the trimmed search (all when
// blank), ordered by mode.
QList<StudentAggregate> visibleReport(const QList<StudentAggregate>& report, const QList<StudentExam>& exams,
                                      const QString& search, SortMode mode);

// The remark a report over exams of more than one school year carries (their
// marks are put side by side, though they come from different classes and
// syllabuses): "تنبيه: يجمع هذا التقرير امتحانات من أكثر من سنة دراسية (…)"
// with the years, ascending. None when the exams share one year (or name
// none).
std::optional<QString> yearsRemark(const QList<StudentExam>& exams);

// The copied text: heading, exams, the years remark when there is one, three
// figures over the whole report, an empty line, then one numbered line per
// visible student; every line ends with a line feed.
QString copySummary(const QList<StudentExam>& exams, const QList<StudentAggregate>& report,
                    const QList<StudentAggregate>& visible, double threshold);

} // namespace grade_report
