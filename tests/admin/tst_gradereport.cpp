// The grade report's figures without a screen: a student's totals over the
// exams that hold his mark, the fixed bands against the pass threshold, the
// number display, the class figures with first-met ties, the combining of
// the mark reads, the selection lists, the visible rows and the copied
// summary, character for character.

#include "TestMain.h"

#include "Admin/Exam/GradeReport.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace gradereport_test {

using grade_report::SortMode;
using grade_report::StudentAggregate;

// Fields not passed here keep StudentExam's own defaults. The date is plain text, so tests that
// need only some date can pass "1" or "2"; only tests that look at years need to pass one.
StudentExam exam(int id, const QString& name, const QString& type, double full, const QString& date,
                 const QString& year = QStringLiteral("2025-2026"))
{
    StudentExam made;
    made.examId = id;
    made.examName = name;
    made.examType = type;
    made.fullDegree = full;
    made.date = date;
    made.year = year;
    return made;
}

// Without a name the optional stays empty, as for a mark whose answer carried none; combine then
// has to label the student by his id.
StudentDegree mark(int examId, int studentId, double degree, std::optional<QString> name = std::nullopt)
{
    StudentDegree made;
    made.examId = examId;
    made.studentId = studentId;
    made.degree = degree;
    // combine leaves out a mark whose flag is false, so a mark built without this line would
    // vanish from the report.
    made.degreeReadable = true;
    made.studentName = std::move(name);
    return made;
}

// Builds a report row directly, without going through combine. The hash is keyed by exam id, so
// its keys must match the ids given to exam() for the marks to count.
StudentAggregate student(const QString& name, QHash<int, double> degrees)
{
    StudentAggregate made;
    made.name = name;
    made.degrees = std::move(degrees);
    return made;
}

// The pass status the screen and the printout show.
QString statusOf(const StudentAggregate& one, const QList<StudentExam>& exams, double threshold)
{
    // The report holds just this student, so passCount is 1 or 0 and tells his own status against
    // the threshold.
    return grade_report::figures({one}, exams, threshold).passCount == 1 ? QStringLiteral("ناجح")
                                                                         : QStringLiteral("راسب");
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as who is
// present.
QStringList names(const QList<StudentAggregate>& rows)
{
    QStringList out;
    for (const StudentAggregate& row : rows)
        out.append(row.name);
    return out;
}

QList<int> ids(const QList<StudentExam>& exams)
{
    QList<int> out;
    for (const StudentExam& one : exams)
        out.append(one.examId);
    return out;
}

// The separators of the copied summary, given by code point: an ASCII comma or a hyphen looks much
// alike but would fail the exact comparison in copiedSummary.
const QString kArabicComma = QString(QChar(0x060C)) + QLatin1Char(' ');
const QString kDash = QLatin1Char(' ') + QString(QChar(0x2014)) + QLatin1Char(' ');

// QtTest runs each private slot as a test of its own and feeds a slot from the one of the same
// name ending in _data. No fixture or member is shared, so the tests can run in any order.
class TestGradeReport : public QObject {
    Q_OBJECT

private slots:
    // fulls: the exams' full marks; marks: the student's mark in each, an
    // invalid value where he has none.
    void aggregatesAndBands_data()
    {
        // Each row below streams its values in the order of these columns, and QtTest checks every
        // value against the column's type. That is why a whole number in a double column is
        // written 50.0 and not 50.
        QTest::addColumn<QList<double>>("fulls");
        QTest::addColumn<QVariantList>("marks");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<double>("totalDegree");
        QTest::addColumn<double>("totalFull");
        QTest::addColumn<int>("entered");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("status");

        // A default-made QVariant is invalid, which the test reads as no mark. This differs from a
        // mark of 0, which is valid and counts as entered.
        const QVariant none;
        // 15 + 18 = 33 over 20 + 20 = 40 gives 82.5. The exam of 60 without a mark stays out of
        // the full total too; counted in, it would pull the result down to 33 of 100.
        QTest::newRow("two of three entered") << QList<double>{20, 20, 60} << QVariantList{15, 18, none} << 50.0
                                              << 33.0 << 40.0 << 2 << QStringLiteral("82.5")
                                              << QStringLiteral("جيد جداً") << QStringLiteral("ناجح");
        // A full total of 0 must give 0 percent instead of a division by zero, while both marks
        // still count as entered.
        QTest::newRow("full marks all 0") << QList<double>{0, 0} << QVariantList{5, 0} << 50.0 << 5.0 << 0.0 << 2
                                          << QStringLiteral("0") << QStringLiteral("راسب") << QStringLiteral("راسب");
        // At threshold 0 a percentage of 0 passes, yet the band stays the lowest one. Band and
        // status share a word but are worked out separately: only the status follows the
        // threshold.
        QTest::newRow("full marks all 0, threshold 0") << QList<double>{0, 0} << QVariantList{5, 0} << 0.0 << 5.0
                                                       << 0.0 << 2 << QStringLiteral("0") << QStringLiteral("راسب")
                                                       << QStringLiteral("ناجح");
        // With no mark entered the full total is 0, not 20 + 30, because only exams that hold a
        // mark add to it.
        QTest::newRow("no mark at all") << QList<double>{20, 30} << QVariantList{none, none} << 50.0 << 0.0 << 0.0 << 0
                                        << QStringLiteral("0") << QStringLiteral("راسب") << QStringLiteral("راسب");
        // A lower bound belongs to its band, so exactly 90 is already in the top one. The other
        // edge rows check the same at 80, 70 and 50.
        QTest::newRow("edge 90") << QList<double>{100} << QVariantList{90} << 50.0 << 90.0 << 100.0 << 1
                                 << QStringLiteral("90") << QStringLiteral("ممتاز") << QStringLiteral("ناجح");
        // 179.95 of 200 is 89.975 percent. It displays as 90.0 but stays in the second band, so
        // the band must be chosen from the unrounded percentage and not from the displayed text.
        QTest::newRow("just under 90") << QList<double>{200} << QVariantList{179.95} << 50.0 << 179.95 << 200.0 << 1
                                       << QStringLiteral("90.0") << QStringLiteral("جيد جداً")
                                       << QStringLiteral("ناجح");
        QTest::newRow("edge 80") << QList<double>{50} << QVariantList{40} << 50.0 << 40.0 << 50.0 << 1
                                 << QStringLiteral("80") << QStringLiteral("جيد جداً") << QStringLiteral("ناجح");
        QTest::newRow("edge 70") << QList<double>{10, 10} << QVariantList{7, 7} << 50.0 << 14.0 << 20.0 << 2
                                 << QStringLiteral("70") << QStringLiteral("جيد") << QStringLiteral("ناجح");
        QTest::newRow("edge 50") << QList<double>{20} << QVariantList{10} << 50.0 << 10.0 << 20.0 << 1
                                 << QStringLiteral("50") << QStringLiteral("مقبول") << QStringLiteral("ناجح");
        // 499.7 of 1000 is 49.97 percent: displayed as 50.0, in the lowest band, and still a pass
        // because the threshold here is 40.
        QTest::newRow("just under 50") << QList<double>{1000} << QVariantList{499.7} << 40.0 << 499.7 << 1000.0 << 1
                                       << QStringLiteral("50.0") << QStringLiteral("راسب") << QStringLiteral("ناجح");
        // The opposite case: 55 lies in the band that starts at 50 but fails a threshold of 60.
        QTest::newRow("55 at threshold 60") << QList<double>{100} << QVariantList{55} << 60.0 << 55.0 << 100.0 << 1
                                            << QStringLiteral("55") << QStringLiteral("مقبول")
                                            << QStringLiteral("راسب");
        // Reaching the threshold exactly is a pass; the comparison includes equality.
        QTest::newRow("exactly the threshold") << QList<double>{100} << QVariantList{60} << 60.0 << 60.0 << 100.0 << 1
                                               << QStringLiteral("60") << QStringLiteral("مقبول")
                                               << QStringLiteral("ناجح");
        // A mark above the full mark is not capped: 25 of 20 stays 125 percent and falls in the
        // top band.
        QTest::newRow("above the full mark") << QList<double>{20} << QVariantList{25} << 50.0 << 25.0 << 20.0 << 1
                                             << QStringLiteral("125") << QStringLiteral("ممتاز")
                                             << QStringLiteral("ناجح");
    }
    void aggregatesAndBands()
    {
        QFETCH(QList<double>, fulls);
        QFETCH(QVariantList, marks);
        QFETCH(double, threshold);
        QFETCH(double, totalDegree);
        QFETCH(double, totalFull);
        QFETCH(int, entered);
        QFETCH(QString, percent);
        QFETCH(QString, band);
        QFETCH(QString, status);

        QList<StudentExam> exams;
        StudentAggregate one;
        one.name = QStringLiteral("سارة");
        for (int i = 0; i < fulls.size(); ++i) {
            // Ids run from 1, and the single digit put into the date keeps it well formed for up
            // to nine exams in a row of data.
            exams.append(exam(i + 1, QStringLiteral("امتحان %1").arg(i + 1), QStringLiteral("شهري"), fulls[i],
                              QStringLiteral("2025-10-0%1").arg(i + 1)));
            // marks is read at the same index as fulls, so a data row must give one entry, valid
            // or not, for every full mark.
            if (marks[i].isValid())
                one.degrees.insert(i + 1, marks[i].toDouble());
        }
        // QCOMPARE allows doubles a tiny relative difference, so sums such as 179.95 need not
        // match to the last bit.
        QCOMPARE(one.totalDegree(exams), totalDegree);
        QCOMPARE(one.totalFull(exams), totalFull);
        QCOMPARE(one.enteredCount(exams), entered);
        QCOMPARE(grade_report::fmt(one.percentage(exams)), percent);
        QCOMPARE(grade_report::bandOf(one.percentage(exams)).name, band);
        QCOMPARE(statusOf(one, exams, threshold), status);
        // A mark of an exam the report does not cover counts nowhere.
        one.degrees.insert(99, 1000);
        // The exam ids here run from 1 to the number of full marks, far below 99, so the 1000
        // would show at once in the total if marks were summed without looking at the exam list.
        QCOMPARE(one.totalDegree(exams), totalDegree);
        QCOMPARE(one.enteredCount(exams), entered);
    }

    void bandsAreFixed()
    {
        const auto& bands = grade_report::bands();
        const QStringList expectedNames{QStringLiteral("ممتاز"), QStringLiteral("جيد جداً"), QStringLiteral("جيد"),
                                        QStringLiteral("مقبول"), QStringLiteral("راسب")};
        const QList<QColor> expectedColours{QColor(0x2E, 0x7D, 0x32), QColor(0x43, 0xA0, 0x47),
                                            QColor(0x1E, 0x88, 0xE5), QColor(0xF5, 0x7C, 0x00),
                                            QColor(0xE5, 0x39, 0x35)};
        // The bands run from best to worst. The last has no lower bound, so it takes whatever the
        // others leave, negative percentages included.
        const QList<std::optional<double>> expectedBounds{90.0, 80.0, 70.0, 50.0, std::nullopt};
        for (int i = 0; i < grade_report::kBandCount; ++i) {
            QCOMPARE(bands[size_t(i)].name, expectedNames[i]);
            QCOMPARE(bands[size_t(i)].colour, expectedColours[i]);
            QCOMPARE(bands[size_t(i)].lowerBound, expectedBounds[i]);
        }
        QCOMPARE(grade_report::bandIndex(100), 0);
        // Values just under a bound fall to the next band without any rounding: 89.99 is still
        // index 1.
        QCOMPARE(grade_report::bandIndex(89.99), 1);
        QCOMPARE(grade_report::bandIndex(79.99), 2);
        QCOMPARE(grade_report::bandIndex(69.99), 3);
        QCOMPARE(grade_report::bandIndex(49.99), 4);
        QCOMPARE(grade_report::bandIndex(0), 4);
        QCOMPARE(grade_report::bandIndex(-5), 4);
    }

    void typeFigures()
    {
        // "شهري" and the same word with a blank are two types here, but one chip.
        const QList<StudentExam> exams{exam(1, QStringLiteral("أ"), QStringLiteral("شهري"), 20, QStringLiteral("1")),
                                       exam(2, QStringLiteral("ب"), QStringLiteral("شهري "), 20, QStringLiteral("2")),
                                       exam(3, QStringLiteral("ج"), QStringLiteral("نهائي"), 100, QStringLiteral("3")),
                                       exam(4, QStringLiteral("د"), QStringLiteral("شهري"), 30, QStringLiteral("4"))};
        // He has no mark in exam 4, which shares its type with exam 1, so that type must count
        // only exam 1.
        const StudentAggregate one = student(QStringLiteral("علي"), {{1, 10}, {2, 20}, {3, 45}});
        // Types are compared exactly here: 10 of 20 comes from exam 1 alone. Counting the unmarked
        // exam 4 would make the full total 50, and taking in exam 2 with its trailing blank would
        // make the degree 30.
        QCOMPARE(one.typeDegree(exams, QStringLiteral("شهري")), 10.0);
        QCOMPARE(one.typeFull(exams, QStringLiteral("شهري")), 20.0);
        QCOMPARE(one.typePercentage(exams, QStringLiteral("شهري")), 50.0);
        QCOMPARE(one.typePercentage(exams, QStringLiteral("شهري ")), 100.0);
        QCOMPARE(one.typePercentage(exams, QStringLiteral("نهائي")), 45.0);
        // A type that no exam has gives 0 for both the full total and the percentage, with no
        // division by zero.
        QCOMPARE(one.typePercentage(exams, QStringLiteral("يومي")), 0.0);
        QCOMPARE(one.typeFull(exams, QStringLiteral("يومي")), 0.0);
        // Unlike the figures by type, this list trims the names and then merges equal ones, so
        // exams 1, 2 and 4 yield a single entry.
        QCOMPARE(grade_report::availableTypes(exams), (QStringList{QStringLiteral("شهري"), QStringLiteral("نهائي")}));
    }

    void fmt_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 100.0 << QStringLiteral("100");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        // Negative zero compares equal to zero but would print with a minus sign if it were
        // formatted as it stands.
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        QTest::newRow("whole as a real") << 85.0 << QStringLiteral("85");
        // The decimal is dropped only when the value itself is whole, before rounding. 99.96 is
        // not, so it keeps its decimal and becomes 100.0 instead of 100.
        QTest::newRow("rounds up to a whole") << 99.96 << QStringLiteral("100.0");
        QTest::newRow("two thirds") << 200.0 / 3.0 << QStringLiteral("66.7");
        QTest::newRow("one third") << 100.0 / 3.0 << QStringLiteral("33.3");
        QTest::newRow("one decimal") << 82.5 << QStringLiteral("82.5");
        // 0.25 is exact in binary, so this is a true tie. Rounding half to even would give 0.2;
        // the display rounds away from zero, for negative values too.
        QTest::newRow("exact tie away from zero") << 0.25 << QStringLiteral("0.3");
        QTest::newRow("exact tie 2.25") << 2.25 << QStringLiteral("2.3");
        QTest::newRow("negative exact tie") << -0.25 << QStringLiteral("-0.3");
        // The double nearest to 0.35 is slightly smaller than 0.35, so 0.3 is right. Multiplying
        // by ten first would land on exactly 3.5 and wrongly round up to 0.4.
        QTest::newRow("0.35 lies below the tie") << 0.35 << QStringLiteral("0.3");
        QTest::newRow("0.45 lies above the tie") << 0.45 << QStringLiteral("0.5");
        // Only a true zero shows as 0; a small value that rounds to nothing keeps its decimal.
        QTest::newRow("small") << 0.04 << QStringLiteral("0.0");
        // Large values get neither digit grouping nor an exponent.
        QTest::newRow("large") << 123456.78 << QStringLiteral("123456.8");
    }
    void fmt()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(grade_report::fmt(value), text);
    }

    void classFigures()
    {
        const QList<StudentExam> exams{exam(1, QStringLiteral("أ"), QStringLiteral("شهري"), 100, QStringLiteral("1"))};
        // With a full mark of 100 each mark is also the percentage. 95 and 40 occur twice, to set
        // up ties for the best and the lowest place.
        const QList<StudentAggregate> report{
            student(QStringLiteral("أول"), {{1, 80}}),   student(QStringLiteral("ثان"), {{1, 95}}),
            student(QStringLiteral("ثالث"), {{1, 95}}),  student(QStringLiteral("رابع"), {{1, 40}}),
            student(QStringLiteral("خامس"), {{1, 40}}),  student(QStringLiteral("سادس"), {{1, 72.5}})};
        const grade_report::ClassFigures figures = grade_report::figures(report, exams, 50);
        QCOMPARE(figures.students, 6);
        QCOMPARE(figures.average, (80 + 95 + 95 + 40 + 40 + 72.5) / 6.0);
        // 80, 95, 95 and 72.5 reach 50, so 4 of 6 pass, which is 66.7 percent.
        QCOMPARE(figures.passCount, 4);
        QCOMPARE(grade_report::fmt(figures.passRate), QStringLiteral("66.7"));
        // Equal percentages: the student met first wins both ways.
        QCOMPARE(figures.top, std::optional<int>(1));
        // top and bottom are positions in the report as passed in, not student ids: the first 95
        // stands at 1 and the first 40 at 3.
        QCOMPARE(figures.bottom, std::optional<int>(3));
        // Counts per band, best first: two at 95, one at 80, one at 72.5, none from 50 to under
        // 70, and two at 40.
        QCOMPARE(figures.distribution, (std::array<int, grade_report::kBandCount>{2, 1, 1, 0, 2}));

        const grade_report::ClassFigures stricter = grade_report::figures(report, exams, 95);
        QCOMPARE(stricter.passCount, 2);

        // A report without students must give zeros and no best or lowest student, rather than
        // dividing by a count of 0.
        const grade_report::ClassFigures empty = grade_report::figures({}, exams, 50);
        QCOMPARE(empty.students, 0);
        QCOMPARE(empty.average, 0.0);
        QCOMPARE(empty.passRate, 0.0);
        QVERIFY(!empty.top);
        QVERIFY(!empty.bottom);
        QCOMPARE(empty.distribution, (std::array<int, grade_report::kBandCount>{}));
    }

    void combinesInExamOrder()
    {
        const StudentExam first = exam(1, QStringLiteral("أ"), QStringLiteral("شهري"), 10, QStringLiteral("1"));
        const StudentExam second = exam(2, QStringLiteral("ب"), QStringLiteral("يومي"), 10, QStringLiteral("2"));
        // Student 10 appears twice in this exam under different names, and student 17 has no name
        // here but gets one in the second exam.
        const QList<StudentDegree> firstMarks{mark(1, 10, 5, QStringLiteral("علي")), mark(1, 17, 7),
                                              mark(1, 10, 6, QStringLiteral("اسم آخر"))};
        const QList<StudentDegree> secondMarks{mark(2, 20, 9, QStringLiteral("زيد")),
                                               mark(2, 17, 8, QStringLiteral("ليلى"))};

        // The lists of marks are matched to the exams by position, so both arguments must be in
        // the same order.
        const QList<StudentAggregate> report = grade_report::combine({first, second}, {firstMarks, secondMarks});
        // Students stand in the order they are first met: 10, 17, 20. The name is settled at that
        // moment too: student 10 keeps his first name, and 17 keeps the label made from his id
        // although the second exam names him.
        QCOMPARE(names(report),
                 (QStringList{QStringLiteral("علي"), QStringLiteral("طالب #17"), QStringLiteral("زيد")}));
        // The later mark of a student in the same exam replaces the first.
        QCOMPARE(report[0].degrees, (QHash<int, double>{{1, 6}}));
        QCOMPARE(report[1].degrees, (QHash<int, double>{{1, 7}, {2, 8}}));
        QCOMPARE(report[2].degrees, (QHash<int, double>{{2, 9}}));

        // The order of the exams, not of the answers, decides the report order.
        const QList<StudentAggregate> swapped = grade_report::combine({second, first}, {secondMarks, firstMarks});
        // Student 17 is now met first in the exam that carries his name, so the label by id no
        // longer appears.
        QCOMPARE(names(swapped), (QStringList{QStringLiteral("زيد"), QStringLiteral("ليلى"), QStringLiteral("علي")}));

        // A failed read is an exam without marks.
        const QList<StudentAggregate> oneFailed = grade_report::combine({first, second}, {{}, secondMarks});
        // Student 10 has marks only in the exam that failed, so he drops out of the report
        // altogether.
        QCOMPARE(names(oneFailed), (QStringList{QStringLiteral("زيد"), QStringLiteral("ليلى")}));
        QVERIFY(grade_report::combine({first}, {{}}).isEmpty());

        // A mark that does not read is not counted as 0: the exam is one
        // without his mark, and his figures are over the other exam only.
        StudentDegree unreadable = mark(1, 17, 0);
        // The degree of 0 left in this mark is meaningless once the flag is false.
        unreadable.degreeReadable = false;
        const QList<StudentAggregate> withUnreadable =
            grade_report::combine({first, second}, {{unreadable, mark(1, 10, 5)}, {mark(2, 17, 8)}});
        // Student 17 stands second because his unreadable mark does not place him: student 10 is
        // met first, and 17 only through the second exam.
        QCOMPARE(withUnreadable[1].degrees, (QHash<int, double>{{2, 8}}));
        QCOMPARE(withUnreadable[1].enteredCount({first, second}), 1);
        // 8 of 10 is 80 percent; had the unreadable mark counted as 0, it would be 8 of 20, or 40.
        QCOMPARE(withUnreadable[1].percentage({first, second}), 80.0);
        // A student whose only mark is unreadable gets no row at all.
        QVERIFY(grade_report::combine({first}, {{unreadable}}).isEmpty());
    }

    void selectionLists()
    {
        // The data carries stray blanks in a type and a year, one exam with neither, and two names
        // that differ in the case of their first letter.
        const QList<StudentExam> loaded{
            exam(5, QStringLiteral("Math quiz"), QStringLiteral(" شهري"), 20, QStringLiteral("2025-11-02"),
                 QStringLiteral("2025-2026")),
            exam(6, QStringLiteral("math final"), QStringLiteral("نهائي"), 100, QStringLiteral("2025-06-01"),
                 QStringLiteral(" 2024-2025 ")),
            exam(7, QStringLiteral("علوم"), QStringLiteral("شهري"), 50, QStringLiteral("2025-10-14"),
                 QStringLiteral("2025-2026")),
            exam(8, QStringLiteral("بلا نوع"), QString(), 10, QStringLiteral("2024-09-01"), QStringLiteral("  "))};

        // Ticked order does not matter; the date text does; unloaded ids drop out.
        QCOMPARE(ids(grade_report::selectedExams(loaded, {5, 42, 7, 6})), (QList<int>{6, 7, 5}));
        QVERIFY(grade_report::selectedExams(loaded, {42}).isEmpty());
        // Years are trimmed, listed once and sorted upward, not kept as first met: 2024-2025 leads
        // although exam 5 comes before exam 6. The blank year of exam 8 makes no entry.
        QCOMPARE(grade_report::availableYears(loaded),
                 (QStringList{QStringLiteral("2024-2025"), QStringLiteral("2025-2026")}));
        QCOMPARE(grade_report::availableTypes(loaded), (QStringList{QStringLiteral("شهري"), QStringLiteral("نهائي")}));

        // An empty optional switches its filter off and an empty search matches every name, so
        // even exam 8 stays, and the loaded order is kept.
        QCOMPARE(ids(grade_report::filteredExams(loaded, std::nullopt, std::nullopt, QString())),
                 (QList<int>{5, 6, 7, 8}));
        // The stored year has blanks around it, so the filter must trim it to match the entry
        // offered by availableYears.
        QCOMPARE(ids(grade_report::filteredExams(loaded, QStringLiteral("2024-2025"), std::nullopt, QString())),
                 (QList<int>{6}));
        QCOMPARE(ids(grade_report::filteredExams(loaded, std::nullopt, QStringLiteral("شهري"), QString())),
                 (QList<int>{5, 7}));
        // The name search is trimmed and case-sensitive.
        QCOMPARE(ids(grade_report::filteredExams(loaded, std::nullopt, std::nullopt, QStringLiteral("  math "))),
                 (QList<int>{6}));
        // The filters must all hold: exam 7 fits the year and the type but not the name.
        QCOMPARE(ids(grade_report::filteredExams(loaded, QStringLiteral("2025-2026"), QStringLiteral("شهري"),
                                                 QStringLiteral("Math"))),
                 (QList<int>{5}));
        QVERIFY(grade_report::filteredExams(loaded, QStringLiteral("2030"), std::nullopt, QString()).isEmpty());
    }

    void visibleRows()
    {
        const QList<StudentExam> exams{exam(1, QStringLiteral("أ"), QStringLiteral("شهري"), 100, QStringLiteral("1"))};
        const QList<StudentAggregate> report{student(QStringLiteral("Sara"), {{1, 70}}),
                                             student(QStringLiteral("Ali"), {{1, 90}}),
                                             student(QStringLiteral("sami"), {{1, 50}}),
                                             student(QStringLiteral("Omar"), {{1, 60}})};
        QCOMPARE(names(grade_report::visibleReport(report, exams, QString(), SortMode::rankDesc)),
                 (QStringList{QStringLiteral("Ali"), QStringLiteral("Sara"), QStringLiteral("Omar"),
                              QStringLiteral("sami")}));
        QCOMPARE(names(grade_report::visibleReport(report, exams, QString(), SortMode::lowestFirst)),
                 (QStringList{QStringLiteral("sami"), QStringLiteral("Omar"), QStringLiteral("Sara"),
                              QStringLiteral("Ali")}));
        // Names sort by character code, upper case before lower, so "sami" comes last; ignoring
        // case would put it before "Sara".
        QCOMPARE(names(grade_report::visibleReport(report, exams, QString(), SortMode::nameAsc)),
                 (QStringList{QStringLiteral("Ali"), QStringLiteral("Omar"), QStringLiteral("Sara"),
                              QStringLiteral("sami")}));
        // The search text is trimmed but case counts, so "sami" does not match.
        QCOMPARE(names(grade_report::visibleReport(report, exams, QStringLiteral(" Sa "), SortMode::rankDesc)),
                 (QStringList{QStringLiteral("Sara")}));
        QVERIFY(grade_report::visibleReport(report, exams, QStringLiteral("zz"), SortMode::rankDesc).isEmpty());
    }

    void copiedSummary()
    {
        const QList<StudentExam> exams{
            exam(1, QStringLiteral("شهري 1"), QStringLiteral("شهري"), 20, QStringLiteral("2025-10-01")),
            exam(2, QStringLiteral("يومي 2"), QStringLiteral("يومي"), 20, QStringLiteral("2025-10-08")),
            exam(3, QStringLiteral("نهائي"), QStringLiteral("نهائي"), 60, QStringLiteral("2025-12-01"))};
        const QList<StudentAggregate> report{student(QStringLiteral("سارة"), {{1, 15}, {2, 18}}),
                                             student(QStringLiteral("علي"), {{1, 10}, {2, 9.5}, {3, 30}}),
                                             student(QStringLiteral("ليلى"), {{3, 59}})};
        // Ranking moves the last student of the report to the front, so the numbers 1 to 3 in the
        // summary are places among the visible rows, not report positions.
        const QList<StudentAggregate> visible =
            grade_report::visibleReport(report, exams, QString(), SortMode::rankDesc);
        // Percentages 82.5, 49.5 and 98.333…; average 76.777…; 2 of 3 pass.
        const QString expected = QStringLiteral("تقرير الدرجات\n") + QStringLiteral("الامتحانات: شهري 1")
            + kArabicComma + QStringLiteral("يومي 2") + kArabicComma + QStringLiteral("نهائي\n")
            + QStringLiteral("عدد الطلاب: 3\n") + QStringLiteral("المعدل العام: 76.8%\n")
            + QStringLiteral("نسبة النجاح: 66.7%\n") + QStringLiteral("\n") + QStringLiteral("1) ليلى") + kDash
            + QStringLiteral("59/60 (98.3%)\n") + QStringLiteral("2) سارة") + kDash + QStringLiteral("33/40 (82.5%)\n")
            + QStringLiteral("3) علي") + kDash + QStringLiteral("49.5/100 (49.5%)\n");
        // Each student's line uses the full marks of his own exams only, so the three lines end in
        // 60, 40 and 100.
        QCOMPARE(grade_report::copySummary(exams, report, visible, 50), expected);

        // The figures count the whole report; the lines follow the search.
        const QList<StudentAggregate> nobody =
            grade_report::visibleReport(report, exams, QStringLiteral("لا أحد"), SortMode::rankDesc);
        // Stops before the pass rate, the only line that differs between the two comparisons
        // below.
        const QString header = QStringLiteral("تقرير الدرجات\n") + QStringLiteral("الامتحانات: شهري 1") + kArabicComma
            + QStringLiteral("يومي 2") + kArabicComma + QStringLiteral("نهائي\n") + QStringLiteral("عدد الطلاب: 3\n")
            + QStringLiteral("المعدل العام: 76.8%\n");
        // With no visible rows the blank line after the figures remains, so the text ends in two
        // line feeds.
        QCOMPARE(grade_report::copySummary(exams, report, nobody, 50),
                 header + QStringLiteral("نسبة النجاح: 66.7%\n\n"));
        // The threshold moves only the pass rate.
        QCOMPARE(grade_report::copySummary(exams, report, nobody, 90),
                 header + QStringLiteral("نسبة النجاح: 33.3%\n\n"));

        // The marks themselves: U+060C and U+2014 exactly, and the final line feed.
        const QString text = grade_report::copySummary(exams, report, visible, 50);
        QVERIFY(text.contains(QChar(0x060C)));
        QVERIFY(text.contains(QChar(0x2014)));
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        // With rows present the last line ends in a single line feed, unlike the summary without
        // rows.
        QVERIFY(!text.endsWith(QStringLiteral("\n\n")));
    }

    void emptySummary()
    {
        // Without exams the line for their names stays, with its blank after the colon, and the
        // zero figures show as 0 without a decimal.
        QCOMPARE(grade_report::copySummary({}, {}, {}, 50),
                 QStringLiteral("تقرير الدرجات\nالامتحانات: \nعدد الطلاب: 0\nالمعدل العام: 0%\nنسبة النجاح: 0%\n\n"));
    }
};

} // namespace gradereport_test

using gradereport_test::TestGradeReport;
// The class can be named without its namespace thanks to the using line above. The moc file has to
// be included after the class, because a Q_OBJECT class defined in a .cpp file has no header for
// moc to serve.
VELMORA_TEST_MAIN(TestGradeReport)
#include "tst_gradereport.moc"
