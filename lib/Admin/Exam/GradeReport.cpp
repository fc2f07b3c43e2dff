/*
 * Turns per-exam mark lists into one record per student, then into percentages, class figures and
 * a text summary. Exams are first narrowed by filteredExams or selectedExams; combine pairs that
 * list with the answers read for it, and figures, visibleReport and copySummary work on the
 * result. No totals are stored: each figure is summed again from the student's marks and the exam
 * list passed in, so the same list must go to each call for the numbers to agree. Percentages stay
 * unrounded until fmt makes text of them.
 */
#include "Admin/Exam/GradeReport.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace grade_report {

namespace grade_report_detail {

struct Sums {
    double degree = 0;
    double full = 0;
    int entered = 0;
};

// Sums over the exams that hold a mark for the student; with a type, only
// over the exams of exactly that type.
Sums sums(const StudentAggregate& student, const QList<StudentExam>& exams, const QString* type = nullptr)
{
    Sums out;
    for (const StudentExam& exam : exams) {
        if (type && exam.examType != *type)
            continue;
        // A mark of 0 is still found here and counts in full. An exam without a mark adds nothing
        // to either sum: 40 of 50 in one exam and no mark in another out of 100 gives 40 of 50, so
        // 80%, not 40 of 150.
        const auto mark = student.degrees.constFind(exam.examId);
        if (mark == student.degrees.cend())
            continue;
        out.degree += mark.value();
        out.full += exam.fullDegree;
        ++out.entered;
    }
    return out;
}

// Multiplied before dividing: 55 of 100 is exactly 55, where dividing first
// gives 55.00000000000001 and so the text "55.0".
double percentOf(const Sums& sums)
{
    // With no marks entered, full is 0 and the result is 0 instead of a division by zero.
    return sums.full > 0 ? sums.degree * 100.0 / sums.full : 0.0;
}

// value × 10 rounded to a whole number, exact halves away from zero. The
// product is rounded once by the hardware; when it lands on a half, the
// rounding error (recovered exactly by fma) tells which side the true value
// lies on, so 0.25 gives 3 while 0.35 (just below 0.35 in binary) gives 3.
double tenthsRounded(double value)
{
    const double scaled = value * 10.0;
    const double floor = std::floor(scaled);
    // Away from a half, ordinary rounding is already right. The test also holds below zero: -0.25
    // scales to -2.5, whose floor is -3, a difference of 0.5.
    if (scaled - floor != 0.5)
        return std::round(scaled);
    // 0.45 is stored slightly above 0.45 but its product rounds to 4.5; the error is positive, so
    // the result is 5.
    const double error = std::fma(value, 10.0, -scaled);
    if (error > 0)
        return floor + 1;
    if (error < 0)
        return floor;
    // The product was exact, so this is a true half: 2.5 gives 3 and -2.5 gives -3.
    return std::round(scaled);
}

} // namespace grade_report_detail

double StudentAggregate::totalDegree(const QList<StudentExam>& exams) const
{
    return grade_report_detail::sums(*this, exams).degree;
}

double StudentAggregate::totalFull(const QList<StudentExam>& exams) const
{
    return grade_report_detail::sums(*this, exams).full;
}

int StudentAggregate::enteredCount(const QList<StudentExam>& exams) const
{
    return grade_report_detail::sums(*this, exams).entered;
}

double StudentAggregate::percentage(const QList<StudentExam>& exams) const
{
    return grade_report_detail::percentOf(grade_report_detail::sums(*this, exams));
}

double StudentAggregate::typeDegree(const QList<StudentExam>& exams, const QString& type) const
{
    return grade_report_detail::sums(*this, exams, &type).degree;
}

double StudentAggregate::typeFull(const QList<StudentExam>& exams, const QString& type) const
{
    return grade_report_detail::sums(*this, exams, &type).full;
}

// Both sums come from one pass over the same exams, so degree and full cover the same marks.
double StudentAggregate::typePercentage(const QList<StudentExam>& exams, const QString& type) const
{
    return grade_report_detail::percentOf(grade_report_detail::sums(*this, exams, &type));
}

const std::array<Band, kBandCount>& bands()
{
    // The order matters: bandIndex takes the first bound reached, so bounds must fall from top to
    // bottom and the entry without a bound must come last to catch the rest. The table is built on
    // the first call and lives on, which keeps the references from bands and bandOf valid.
    static const std::array<Band, kBandCount> all{{
        {QStringLiteral("ممتاز"), 90.0, QColor(0x2E, 0x7D, 0x32)},
        {QStringLiteral("جيد جداً"), 80.0, QColor(0x43, 0xA0, 0x47)},
        {QStringLiteral("جيد"), 70.0, QColor(0x1E, 0x88, 0xE5)},
        {QStringLiteral("مقبول"), 50.0, QColor(0xF5, 0x7C, 0x00)},
        {QStringLiteral("راسب"), std::nullopt, QColor(0xE5, 0x39, 0x35)},
    }};
    return all;
}

int bandIndex(double percentage)
{
    const auto& all = bands();
    for (int i = 0; i < kBandCount; ++i) {
        // A bound belongs to its own band: 80.0 gives index 1. The unrounded value is compared, so
        // 89.96 also gives 1 although fmt writes it as "90.0".
        if (!all[size_t(i)].lowerBound || percentage >= *all[size_t(i)].lowerBound)
            return i;
    }
    return kBandCount - 1;
}

const Band& bandOf(double percentage)
{
    return bands()[size_t(bandIndex(percentage))];
}

QString fmt(double value)
{
    // Infinity and NaN have no tenths or whole number to convert, so they leave before the
    // rounding below.
    if (!std::isfinite(value))
        return QString::number(value);
    // Whole values lose the decimal: 85.0 gives "85". The limit keeps the value well inside the
    // range of qint64.
    if (value == std::round(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(std::llround(value)));
    // The tenth is settled before formatting, so the text conversion has no half left to decide.
    // 84.96 becomes 850 tenths and prints as "85.0": only values whole before rounding drop the
    // decimal.
    return QString::number(grade_report_detail::tenthsRounded(value) / 10.0, 'f', 1);
}

QList<StudentExam> selectedExams(const QList<StudentExam>& loaded, const QList<int>& tickedIds)
{
    // Ids ticked twice count once, and ids with no loaded exam have no effect.
    const QSet<int> ticked(tickedIds.cbegin(), tickedIds.cend());
    QList<StudentExam> out;
    for (const StudentExam& exam : loaded) {
        if (ticked.contains(exam.examId))
            out.append(exam);
    }
    // Exams of equal date keep their loaded order.
    std::stable_sort(out.begin(), out.end(),
                     [](const StudentExam& a, const StudentExam& b) { return a.date < b.date; });
    return out;
}

QStringList availableYears(const QList<StudentExam>& loaded)
{
    QStringList years;
    for (const StudentExam& exam : loaded) {
        const QString year = exam.year.trimmed();
        if (!year.isEmpty() && !years.contains(year))
            years.append(year);
    }
    // Sorted as text, which puts years written like "2023-2024" and "2024-2025" in time order.
    std::sort(years.begin(), years.end());
    return years;
}

// Types are compared after trimming and keep the order of first appearance; blank ones are left
// out.
QStringList availableTypes(const QList<StudentExam>& loaded)
{
    QStringList types;
    for (const StudentExam& exam : loaded) {
        const QString type = exam.examType.trimmed();
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    return types;
}

// An exam must pass the year, the type and the search together. Only the exam's side is trimmed,
// so year and type must arrive trimmed, as availableYears and availableTypes return them. No value
// means no restriction, while an empty string would match just the exams whose field is blank.
QList<StudentExam> filteredExams(const QList<StudentExam>& loaded, const std::optional<QString>& year,
                                 const std::optional<QString>& type, const QString& search)
{
    const QString needle = search.trimmed();
    QList<StudentExam> out;
    for (const StudentExam& exam : loaded) {
        if (year && exam.year.trimmed() != *year)
            continue;
        if (type && exam.examType.trimmed() != *type)
            continue;
        if (!needle.isEmpty() && !exam.examName.contains(needle, Qt::CaseSensitive))
            continue;
        out.append(exam);
    }
    return out;
}

// Answers are matched to exams by position: answers[i] must hold the marks of exams[i]. Students
// come out in the order of their first readable mark, and one without any readable mark gets no
// entry.
QList<StudentAggregate> combine(const QList<StudentExam>& exams, const QList<QList<StudentDegree>>& answers)
{
    QList<StudentAggregate> report;
    QHash<int, qsizetype> indexOf;
    // If the lists differ in length, the surplus of the longer one is ignored.
    const qsizetype count = std::min(exams.size(), answers.size());
    for (qsizetype i = 0; i < count; ++i) {
        const int examId = exams[i].examId;
        for (const StudentDegree& mark : answers[i]) {
            // A mark that does not read as a number is not a 0: the exam
            // counts as one without his mark.
            if (!mark.degreeReadable)
                continue;
            // Students are joined by id, not by name, so two with the same name stay apart. The
            // hash holds positions, not pointers, because appending may move the entries of
            // report.
            const auto known = indexOf.constFind(mark.studentId);
            if (known != indexOf.cend()) {
                report[known.value()].degrees.insert(examId, mark.degree);
                continue;
            }
            StudentAggregate student;
            // The name comes from the student's first readable mark; later marks do not change it.
            // The id stands in only when the name is absent, not when it is empty.
            student.name = mark.studentName.value_or(QStringLiteral("طالب #") + QString::number(mark.studentId));
            student.degrees.insert(examId, mark.degree);
            // The size before the append is the position the student is about to take.
            indexOf.insert(mark.studentId, report.size());
            report.append(student);
        }
    }
    return report;
}

// The average is the mean of the students' percentages, not pooled marks: 40 of 50 and 50 of 100
// give (80 + 50) / 2 = 65, not 60. top and bottom are positions in report, so they hold only for
// that list in that order.
ClassFigures figures(const QList<StudentAggregate>& report, const QList<StudentExam>& exams, double threshold)
{
    ClassFigures out;
    out.students = int(report.size());
    // Leaves before the divisions by the number of students.
    if (report.isEmpty())
        return out;
    double sum = 0;
    double best = 0, worst = 0;
    for (int i = 0; i < out.students; ++i) {
        const double percent = report[i].percentage(exams);
        sum += percent;
        if (percent >= threshold)
            ++out.passCount;
        ++out.distribution[size_t(bandIndex(percent))];
        // The first student is taken because top is still unset; the same test for bottom is
        // needed because no percentage of 0 or more is below the starting 0. Strict comparisons
        // let the earlier student win a tie.
        if (!out.top || percent > best) {
            out.top = i;
            best = percent;
        }
        if (!out.bottom || percent < worst) {
            out.bottom = i;
            worst = percent;
        }
    }
    out.average = sum / out.students;
    out.passRate = double(out.passCount) / out.students * 100.0;
    return out;
}

// The search narrows the rows without touching any student's marks, and a blank search keeps all.
// Equal keys stay in report order because each sort is stable.
QList<StudentAggregate> visibleReport(const QList<StudentAggregate>& report, const QList<StudentExam>& exams,
                                      const QString& search, SortMode mode)
{
    const QString needle = search.trimmed();
    // The percentage is worked out once per student and kept beside the record, so the sorts need
    // not sum the marks at every comparison.
    QList<std::pair<double, StudentAggregate>> keyed;
    for (const StudentAggregate& student : report) {
        if (needle.isEmpty() || student.name.contains(needle, Qt::CaseSensitive))
            keyed.append({student.percentage(exams), student});
    }
    switch (mode) {
    case SortMode::rankDesc:
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        break;
    case SortMode::lowestFirst:
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        break;
    case SortMode::nameAsc:
        // Names are ordered by plain QString comparison, without locale rules.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.second.name < b.second.name; });
        break;
    }
    QList<StudentAggregate> out;
    out.reserve(keyed.size());
    for (const auto& entry : keyed)
        out.append(entry.second);
    return out;
}

std::optional<QString> yearsRemark(const QList<StudentExam>& exams)
{
    // Years are compared trimmed and blank ones are skipped, so an exam without a year does not
    // cause the remark.
    const QStringList years = availableYears(exams);
    if (years.size() < 2)
        return std::nullopt;
    // A year ("2024-2025") reads as one number in the Arabic line.
    return QStringLiteral("تنبيه: يجمع هذا التقرير امتحانات من أكثر من سنة دراسية (") + years.join(QStringLiteral("، "))
        + QStringLiteral(")");
}

QString copySummary(const QList<StudentExam>& exams, const QList<StudentAggregate>& report,
                    const QList<StudentAggregate>& visible, double threshold)
{
    // The class figures come from the whole report, so a search that shortens visible changes the
    // rows below but not the average or pass rate.
    const ClassFigures figs = figures(report, exams, threshold);
    QStringList names;
    for (const StudentExam& exam : exams)
        names.append(exam.examName);

    const QChar lf(u'\n');
    QString text;
    text += QStringLiteral("تقرير الدرجات") + lf;
    text += QStringLiteral("الامتحانات: ") + names.join(QStringLiteral("، ")) + lf;
    if (const std::optional<QString> remark = yearsRemark(exams))
        text += *remark + lf;
    text += QStringLiteral("عدد الطلاب: ") + QString::number(figs.students) + lf;
    text += QStringLiteral("المعدل العام: ") + fmt(figs.average) + QStringLiteral("%") + lf;
    text += QStringLiteral("نسبة النجاح: ") + fmt(figs.passRate) + QStringLiteral("%") + lf;
    text += lf;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const StudentAggregate& student = visible[i];
        // The number is the place in visible, not a class rank. The full mark covers just the
        // exams this student has marks for, so it can differ between rows: 45 of 50 ends as "45/50
        // (90%)".
        text += QString::number(i + 1) + QStringLiteral(") ") + student.name + QStringLiteral(" — ")
            + fmt(student.totalDegree(exams)) + QStringLiteral("/") + fmt(student.totalFull(exams))
            + QStringLiteral(" (") + fmt(student.percentage(exams)) + QStringLiteral("%)") + lf;
    }
    return text;
}

} // namespace grade_report
