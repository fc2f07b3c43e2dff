// The grade report's printout: its file names on a fixed clock, portrait up
// to four exams and landscape from five, the table continuing onto a second
// page under its heading row with "n / N" footers, the printed figures and
// marks read back with pdftotext ("-" for a missing mark), heading lines
// left out when blank, every font embedded, failures with a reason, the
// coloured legend measured on the rendered page, and the first pages
// rendered into the artifacts folder.

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "PopplerSupport.h"
#include "RenderedContrast.h"

#include "Admin/Exam/DegreeReportPdf.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/Assets.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace degreepdf_test {

// One sitting for the report. Year and class are the same throughout, so two exams differ only in
// id, name, full mark, date and type. The id matters most: students() and the hand-made aggregates
// key their marks by it.
StudentExam exam(int id, const QString& name, double full, const QString& date, const QString& type = QStringLiteral("شهري"))
{
    StudentExam e;
    e.examId = id;
    e.examName = name;
    e.fullDegree = full;
    e.date = date;
    e.examType = type;
    e.year = QStringLiteral("2025-2026");
    e.classId = 5;
    return e;
}

// count exams of full mark 20, "اختبار 1" ... in date order.
QList<StudentExam> exams(int count)
{
    QList<StudentExam> list;
    // Ids run from 100 and days from the 10th, so the day has two digits without padding: exams(8)
    // gives ids 100 to 107, dated 2026-01-10 to 2026-01-17. The dates stay within January up to a
    // count of 22.
    for (int i = 0; i < count; ++i)
        list << exam(100 + i, QStringLiteral("اختبار ") + QString::number(i + 1), 20,
                     QStringLiteral("2026-01-%1").arg(i + 10));
    return list;
}

// count (up to 40) students with distinct names and a mark in every exam.
QList<grade_report::StudentAggregate> students(int count, const QList<StudentExam>& over)
{
    static const QStringList first{QStringLiteral("أحمد"), QStringLiteral("زينب"), QStringLiteral("علي"),
                                   QStringLiteral("مريم"), QStringLiteral("حسين"), QStringLiteral("فاطمة"),
                                   QStringLiteral("يوسف"), QStringLiteral("نور")};
    static const QStringList family{QStringLiteral("الكاظمي"), QStringLiteral("الربيعي"), QStringLiteral("العبيدي"),
                                    QStringLiteral("الساعدي"), QStringLiteral("الجبوري")};
    QList<grade_report::StudentAggregate> list;
    for (int i = 0; i < count; ++i) {
        grade_report::StudentAggregate student;
        // The first name changes with every student and the family name after each eight, so 8 x 5
        // gives 40 different pairs: i = 8 is the first first name with the second family name. i =
        // 40 would repeat i = 0 and break the test that looks for each name once.
        student.name = first[i % first.size()] + QLatin1Char(' ') + family[i / first.size() % family.size()];
        // A student has the same mark in every exam, falling from 20 to 6 and starting again at i
        // = 15. Out of 20 that is 100% down to 30%, so with 15 students or more there are some on
        // both sides of a threshold of 50.
        for (const StudentExam& e : over)
            student.degrees.insert(e.examId, 20 - i % 15);
        list << student;
    }
    return list;
}

// Sets the two heading lines in the application's settings. It changes a copy of the current
// settings and stores that whole, so the other settings keep their values.
void setHeading(const QString& title, const QString& subtitle)
{
    AppSettings settings = appSettings();
    settings.printHeaderTitle = title;
    settings.printHeaderSubtitle = subtitle;
    services().setSettings(settings);
}

} // namespace degreepdf_test

// Each test builds a document in memory with buildDegreeReportPdf(), writes it out through file()
// and reads it back with the poppler tools or QPdfDocument. The heading, the clock and the assets
// root are shared application state and not arguments of the builder: init() sets the first two
// again before every test and data row, while a test that moves the assets root has to put it back
// itself.
class TestDegreeReportPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The date handed to the builder for printing. It is the same day as the clock set in init(),
    // but the clock's time is used here only for the file names.
    const QDate m_today{2026, 3, 5};

    // The poppler helpers work on a path, so the bytes of the result go into the temporary folder
    // first. Two calls with the same name share one path; read the first document before writing
    // the second.
    QString file(const degree_report_pdf::Result& result, const QString& name)
    {
        return poppler_support::written(m_dir.path(), result.pdf, name);
    }

private slots:
    void initTestCase()
    {
        // Set once for the whole run. missingAssets() and brokenLogo() point the root elsewhere
        // for a single build and restore this value.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        // Needed before every test because blankHeadingLeftOut() leaves blank heading lines
        // behind, and tableOverTwoPages() looks for this title.
        degreepdf_test::setHeading(QStringLiteral("مدارس النخبة الأهلية"), QStringLiteral("الفرع الأول"));
        // 9:40 on 5 March 2026 is what the expected names end with: 2026-03-05_0940.
        services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 40))));
    }

    void fileNames_data()
    {
        QTest::addColumn<std::optional<int>>("classFilter");
        QTest::addColumn<std::optional<int>>("subjectFilter");
        QTest::addColumn<QList<StudentExam>>("selected");
        QTest::addColumn<QString>("expected");
        // A single exam is named in the file name instead of counted. The colon and the space
        // after it become one underscore, not two.
        const QList<StudentExam> one{degreepdf_test::exam(1, QStringLiteral("شهري 1: الفصل الأول"), 20, QStringLiteral("2026-01-01"))};
        QTest::newRow("class and one exam")
            << std::optional<int>(1) << std::optional<int>() << one
            << QStringLiteral("تقرير_الدرجات_أول_ابتدائي_شهري_1_الفصل_الأول_2026-03-05_0940.pdf");
        // With more than one exam the name carries their number, and a filter without a value adds
        // nothing.
        QTest::newRow("two exams, no filters")
            << std::optional<int>() << std::optional<int>() << degreepdf_test::exams(2)
            << QStringLiteral("تقرير_الدرجات_2_امتحانات_2026-03-05_0940.pdf");
        // An empty selection takes the counted form too, with 0.
        QTest::newRow("no exams") << std::optional<int>() << std::optional<int>() << QList<StudentExam>()
                                  << QStringLiteral("تقرير_الدرجات_0_امتحانات_2026-03-05_0940.pdf");
        // The order of the parts is class, subject, exams, date and time.
        QTest::newRow("class and subject")
            << std::optional<int>(5) << std::optional<int>(5) << degreepdf_test::exams(3)
            << QStringLiteral("تقرير_الدرجات_خامس_ابتدائي_Physics_3_امتحانات_2026-03-05_0940.pdf");
        // An id that belongs to no class gives the same name as no filter at all: neither the
        // number 9999 nor an empty pair of underscores appears.
        QTest::newRow("unknown class left out")
            << std::optional<int>(9999) << std::optional<int>() << degreepdf_test::exams(2)
            << QStringLiteral("تقرير_الدرجات_2_امتحانات_2026-03-05_0940.pdf");
        // Underscores, blanks, a tab and the characters a file name cannot hold are folded run by
        // run: "a__b / c" becomes a_b_c, and the four characters ?*"< between c and d become one
        // underscore.
        const QList<StudentExam> unsafe{degreepdf_test::exam(1, QStringLiteral("a__b / c?*\"<d>|e\\f\tg"), 20, QString())};
        QTest::newRow("unsafe characters folded")
            << std::optional<int>() << std::optional<int>() << unsafe
            << QStringLiteral("تقرير_الدرجات_a_b_c_d_e_f_g_2026-03-05_0940.pdf");
    }
    void fileNames()
    {
        QFETCH(std::optional<int>, classFilter);
        QFETCH(std::optional<int>, subjectFilter);
        QFETCH(QList<StudentExam>, selected);
        QFETCH(QString, expected);
        QCOMPARE(degree_report_pdf::buildReportFileName(classFilter, subjectFilter, selected, services().clock().now()),
                 expected);
    }

    void orientation_data()
    {
        QTest::addColumn<int>("examCount");
        QTest::addColumn<bool>("landscape");
        // The two sides of the limit are 4 and 5. The row with no exams makes sure that an empty
        // table also gives a valid portrait page.
        QTest::newRow("no exams") << 0 << false;
        QTest::newRow("4 exams") << 4 << false;
        QTest::newRow("5 exams") << 5 << true;
        QTest::newRow("8 exams") << 8 << true;
    }
    void orientation()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdfinfo")}), "pdfinfo");
        QFETCH(int, examCount);
        QFETCH(bool, landscape);
        const QList<StudentExam> over = degreepdf_test::exams(examCount);
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(3, over), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QSizeF size = poppler_support::pageSize(file(result, QStringLiteral("orientation.pdf")));
        // A4: 595.28 x 841.89 points, which the writer keeps in whole points.
        QVERIFY2(qAbs(std::min(size.width(), size.height()) - 595.28) < 1, qPrintable(QString::number(size.width())));
        // The shorter and the longer side are checked without regard to which is the width, so
        // these two checks fix the paper as A4 and the next one alone decides the orientation. The
        // margin of 1 allows for whole points: 595 is 0.28 off and 842 is 0.11 off.
        QVERIFY(qAbs(std::max(size.width(), size.height()) - 841.89) < 1);
        QCOMPARE(size.width() > size.height(), landscape);
    }

    // 40 students on portrait pages: the table continues onto a second page
    // under its heading row; each page says where it stands.
    void tableOverTwoPages()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const QList<StudentExam> over = degreepdf_test::exams(4);
        // 40 is the most students() can give without repeating a name.
        const QList<grade_report::StudentAggregate> rows = degreepdf_test::students(40, over);
        const degree_report_pdf::Result result = degree_report_pdf::buildDegreeReportPdf(over, rows, 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = file(result, QStringLiteral("forty.pdf"));
        QCOMPARE(poppler_support::pageCount(path), 2);
        const QString first = poppler_support::pageText(path, 1);
        const QString second = poppler_support::pageText(path, 2);
        for (const QString& page : {first, second}) {
            // The last exam's column is among the headings looked for, so a heading row cut short
            // on the second page would be noticed.
            for (const QString& heading : {QStringLiteral("اسم الطالب"), QStringLiteral("المجموع"), QStringLiteral("النسبة"),
                                           QStringLiteral("التقدير"), QStringLiteral("الحالة"), QStringLiteral("اختبار 4")}) {
                QVERIFY2(page.contains(poppler_support::normalised(heading)), qPrintable(heading));
            }
        }
        // The foot of each page.
        QCOMPARE(poppler_support::layoutRows(path, 1).last(), QStringList{QStringLiteral("1/2")});
        // The last line of the page must hold this one cell and nothing else, so a table row
        // running into the foot fails here as well. The blanks around the slash do not appear in
        // the text read back.
        QCOMPARE(poppler_support::layoutRows(path, 2).last(), QStringList{QStringLiteral("2/2")});
        // The heading and figures only on the first page; every student once.
        QVERIFY(first.contains(poppler_support::normalised(QStringLiteral("مدارس النخبة الأهلية"))));
        QVERIFY(!second.contains(poppler_support::normalised(QStringLiteral("مدارس النخبة الأهلية"))));
        // The sum over both pages must be 1: 0 would be a row lost at the page break, 2 a row
        // printed on both sides of it.
        for (const grade_report::StudentAggregate& student : rows) {
            const QString name = poppler_support::normalised(student.name);
            QCOMPARE(first.count(name) + second.count(name), 1);
        }
        // Together with the next check this shows that the rows keep the order they were given in,
        // at least at both ends.
        QVERIFY(first.contains(poppler_support::normalised(rows.first().name)));
        QVERIFY(second.contains(poppler_support::normalised(rows.last().name)));
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("degree_report_portrait"))
                     .isEmpty());
    }

    // Figures, a missing mark, totals over the entered exams only, bands and
    // pass or fail against the threshold.
    void printedFigures()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        // The full marks differ on purpose, 20, 20 and 60: a percentage has to come from the sums
        // and not from the mean of the single exams.
        const QList<StudentExam> over{degreepdf_test::exam(1, QStringLiteral("شهري أول"), 20, QStringLiteral("2026-01-01")),
                                      degreepdf_test::exam(2, QStringLiteral("شهري ثان"), 20, QStringLiteral("2026-02-01")),
                                      degreepdf_test::exam(3, QStringLiteral("نصف السنة"), 60, QStringLiteral("2026-03-01"),
                                                           QStringLiteral("نصف سنة"))};
        grade_report::StudentAggregate first;
        first.name = QStringLiteral("سارة محمود");
        // Exam 3 has no entry, which is not the same as a mark of 0. Its 60 must stay out of the
        // full mark as well: 33/40 is 82.5%, while 33/100 would be 33% and a fail.
        first.degrees = {{1, 15}, {2, 18}};  // 33/40, 82.5%
        grade_report::StudentAggregate second;
        second.name = QStringLiteral("كريم ناصر");
        second.degrees = {{1, 11}, {2, 10}, {3, 30}};  // 51/100, 51%
        // The threshold of 60 lies between the two students, 82.5% and 51%, so one passes and one
        // fails.
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, {first, second}, 60, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = file(result, QStringLiteral("figures.pdf"));
        QCOMPARE(poppler_support::pageCount(path), 1);
        const QString text = poppler_support::pageText(path);
        const auto has = [&text](const QString& piece) { return text.contains(poppler_support::normalised(piece)); };
        QVERIFY(has(QStringLiteral("تقرير الدرجات")));
        QVERIFY(has(QStringLiteral("2026/03/05")));
        QVERIFY(has(QStringLiteral("الامتحانات: شهري أول، شهري ثان، نصف السنة")));
        QVERIFY(has(QStringLiteral("عدد الطلاب")));
        // (82.5 + 51) / 2 is 66.75, printed with one decimal as 66.8%. It is the mean of the
        // students' percentages: the pooled marks, 84 of 140, would give 60%.
        QVERIFY(has(QStringLiteral("66.8%")));  // the mean of 82.5 and 51
        QVERIFY(has(QStringLiteral("50%")));    // one of two at 60
        QVERIFY(has(QStringLiteral("60%")));    // the threshold
        QVERIFY(has(QStringLiteral("33/40")));
        QVERIFY(has(QStringLiteral("82.5%")));
        QVERIFY(has(QStringLiteral("51/100")));
        QVERIFY(has(QStringLiteral("جيد جداً")));
        QVERIFY(has(QStringLiteral("مقبول")));
        QVERIFY(has(QStringLiteral("ناجح")));
        QVERIFY(has(QStringLiteral("راسب")));
        // The third exam's heading: its full mark in brackets (pdftotext
        // mirrors the opening one in a right-to-left run).
        QVERIFY(text.contains(QStringLiteral("(60")));
        // One table row each, read from the left: status, grade, percentage,
        // total, the exams from the last to the first, name, number. Sara has
        // no mark in the third exam.
        const QList<QStringList> rows = poppler_support::layoutRows(path);
        // Finds a student's row by a cell that equals the whole name, so the name must come back
        // as one cell. When no row matches, the empty list makes the comparison below fail and
        // show it.
        const auto rowOf = [&rows](const QString& name) {
            for (const QStringList& row : rows) {
                if (row.contains(poppler_support::normalised(name)))
                    return row;
            }
            return QStringList();
        };
        // Brings the expected cells into the same form as the text read back, so that the lists
        // can be compared cell by cell.
        const auto plain = [](const QStringList& cells) {
            QStringList result;
            for (const QString& cell : cells)
                result << poppler_support::normalised(cell);
            return result;
        };
        // Comparing the whole row also fixes the places: the "-" must stand in the third exam's
        // column, which comes before 18 and 15 when read from the left.
        QCOMPARE(rowOf(first.name), plain({QStringLiteral("ناجح"), QStringLiteral("جيد جداً"), QStringLiteral("82.5%"),
                                           QStringLiteral("33/40"), QStringLiteral("-"), QStringLiteral("18"),
                                           QStringLiteral("15"), first.name, QStringLiteral("1")}));
        QCOMPARE(rowOf(second.name), plain({QStringLiteral("راسب"), QStringLiteral("مقبول"), QStringLiteral("51%"),
                                            QStringLiteral("51/100"), QStringLiteral("30"), QStringLiteral("10"),
                                            QStringLiteral("11"), second.name, QStringLiteral("2")}));
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("degree_report_figures"))
                     .isEmpty());
    }

    // The band legend is printed in each band's colour: on the page as a
    // printer makes it (rendered at 300 dpi) every item's ink reaches 4.5:1
    // against the paper behind it. Before: the bands' own hues read 3.67 to
    // 4.12:1 on white.
    void legendReadsOnPaper()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const QList<StudentExam> over = degreepdf_test::exams(2);
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(12, over), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = file(result, QStringLiteral("legend.pdf"));

        QPdfDocument document;
        document.load(path);
        // Waits until the document reports that it is ready; the page size and the rendering below
        // depend on it.
        QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);
        constexpr double kDpi = 300;
        // A PDF point is 1/72 inch, so one point is about 4.17 pixels here and an A4 page about
        // 2479 x 3508 pixels. The word boxes are in points and need the same factor.
        const double scale = kDpi / 72;
        const QSizeF points = document.pagePointSize(0);
        const QImage rendered = document.render(0, (points * scale).toSize());
        QVERIFY(!rendered.isNull());
        // On paper: whatever the page leaves clear is white.
        QImage page(rendered.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the white has to be laid down before the page is
        // drawn over it.
        page.fill(Qt::white);
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&page).drawImage(0, 0, rendered);

        // pdftotext gives the Arabic letters one by one, and each item's
        // "(" and ":" as words of their own on the legend's line: the share
        // and the count lie between them, the band's name after the colon,
        // all in the item's colour.
        const QList<poppler_support::WordBox> words = poppler_support::wordBoxes(path);
        QStringList low;
        int items = 0;
        // Two words share a line when their heights overlap, even partly: 10 to 20 and 18 to 28
        // do, 10 to 20 and 20 to 30 do not. Comparing the tops alone would part a bracket from the
        // lower letters beside it.
        const auto sameLine = [](const poppler_support::WordBox& a, const poppler_support::WordBox& b) {
            return a.top < b.bottom && b.top < a.bottom;
        };
        for (const poppler_support::WordBox& open : words) {
            if (open.text != QLatin1String("("))
                continue;
            // The text runs from right to left, so an item's bracket is its left end and the colon
            // and name lie to the right. The nearest colon is taken, since the later items on the
            // line have colons too. The pointer stays valid because the list is const.
            const poppler_support::WordBox* colon = nullptr;
            // The left edge of the next bracket on the line, where this item has to stop. For the
            // last item it keeps the largest double, which sets no limit.
            double next = std::numeric_limits<double>::max();
            for (const poppler_support::WordBox& word : words) {
                if (!sameLine(word, open) || word.left <= open.left)
                    continue;
                if (word.text == QLatin1String(":") && (!colon || word.left < colon->left))
                    colon = &word;
                if (word.text == QLatin1String("("))
                    next = std::min(next, word.left);
            }
            // A bracket without a colon to its right on the same line is no legend item and is not
            // counted.
            if (!colon)
                continue;
            ++items;
            // The item: from its bracket to the last letter of its name,
            // short of the next item's bracket.
            QRectF item(QPointF(open.left, open.top), QPointF(colon->right, colon->bottom));
            // Adds the letters of the name. With the bracket at 100, the colon at 140, letters
            // from 143 to 165 and the next bracket at 180, the box runs from 100 to 165; without
            // the limit it would take in the neighbour's ink and colour.
            for (const poppler_support::WordBox& word : words) {
                if (sameLine(word, open) && word.left >= colon->left && word.left < next)
                    item |= QRectF(QPointF(word.left, word.top), QPointF(word.right, word.bottom));
            }
            // Rounded outwards, so no pixel at the edge of a letter is cut off: a left edge of
            // 100.3 points is 417.9 pixels and becomes 417.
            const QRect box(QPoint(qFloor(item.left() * scale), qFloor(item.top() * scale)),
                            QPoint(qCeil(item.right() * scale), qCeil(item.bottom() * scale)));
            const auto found = renderedcontrast::backgroundAndInk(page, box);
            QVERIFY2(found, "a legend item shows nothing on the page");
            const double ratio = design::contrastRatio(found->second, found->first);
            // Items that are too pale are collected instead of ending the test, so one run reports
            // them all with their colours and ratios.
            if (ratio < design::kMinTextContrast)
                low << QStringLiteral("legend item %1: %2 on %3 = %4:1")
                           .arg(items)
                           .arg(found->second.name(), found->first.name())
                           .arg(ratio, 0, 'f', 2);
        }
        // One item for each band.
        QCOMPARE(items, grade_report::kBandCount);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QLatin1Char('\n'))));
    }

    void landscapeArtifact()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const QList<StudentExam> over = degreepdf_test::exams(8);
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(40, over), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = file(result, QStringLiteral("landscape.pdf"));
        // Only a lower limit, unlike the portrait test: what counts here is that the table breaks
        // and that the last exam's heading is there on each page.
        QVERIFY(poppler_support::pageCount(path) >= 2);
        for (int page = 1; page <= poppler_support::pageCount(path); ++page)
            QVERIFY(poppler_support::pageText(path, page).contains(poppler_support::normalised(QStringLiteral("اختبار 8"))));
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("degree_report_landscape"))
                     .isEmpty());
    }

    // Unticking every exam after a report was built still prints.
    void noExams()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const QList<StudentExam> marked = degreepdf_test::exams(2);
        // The students still hold marks for exams 100 and 101, but the builder gets no exams. The
        // totals must follow the exams passed in, not the marks stored with the student.
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf({}, degreepdf_test::students(2, marked), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = file(result, QStringLiteral("none.pdf"));
        const QString text = poppler_support::pageText(path);
        // One 0/0 for each of the two students. A full mark of zero must not break the percentage,
        // and the checks below expect it to count as a fail, never as a pass.
        QCOMPARE(text.count(QStringLiteral("0/0")), 2);
        QVERIFY(text.contains(poppler_support::normalised(QStringLiteral("راسب"))));
        QVERIFY(!text.contains(poppler_support::normalised(QStringLiteral("ناجح"))));
        QVERIFY(!text.contains(poppler_support::normalised(QStringLiteral("اختبار 1"))));
    }

    // A heading line made of blanks takes no room: the subtitle stands where
    // it stands without a title.
    void blankHeadingLeftOut()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const QList<StudentExam> over = degreepdf_test::exams(1);
        // Sets the heading, builds a report and returns how far down the page the subtitle stands.
        // The word is Latin so that it can be looked up as one piece. If it is not found exactly
        // once the result is -1, which the check on the untitled position turns into a failure.
        const auto subtitleTop = [&](const QString& title) {
            degreepdf_test::setHeading(title, QStringLiteral("Branch"));
            const degree_report_pdf::Result result =
                degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(1, over), 50, m_today);
            const QList<double> tops = poppler_support::wordTops(file(result, QStringLiteral("heading.pdf")),
                                                                 QStringLiteral("Branch"));
            return tops.size() == 1 ? tops.first() : -1.0;
        };
        const double untitled = subtitleTop(QString());
        const double blank = subtitleTop(QStringLiteral("   "));
        const double titled = subtitleTop(QStringLiteral("School"));
        QVERIFY(untitled > 0);
        QCOMPARE(blank, untitled);
        // Positions grow down the page, so a real title pushes the subtitle lower. Without this
        // check the equality above would also hold if the title were never printed.
        QVERIFY(titled > untitled + 5);

        // Now both lines are blank or empty. The last title set was "School", so the page must not
        // show it: the heading is read anew for each build.
        degreepdf_test::setHeading(QStringLiteral("   "), QString());
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(1, over), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY(!poppler_support::pageText(file(result, QStringLiteral("none.pdf"))).contains(QStringLiteral("School")));
    }

    void fontsEmbedded()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdffonts")}), "pdffonts");
        const QList<StudentExam> over = degreepdf_test::exams(3);
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(5, over), 50, m_today);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QList<poppler_support::FontRow> fonts = poppler_support::fonts(file(result, QStringLiteral("fonts.pdf")));
        // With an empty list the loop below would check nothing.
        QVERIFY(!fonts.isEmpty());
        bool regular = false;
        bool bold = false;
        for (const poppler_support::FontRow& font : fonts) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            // Only the bundled faces: nothing taken from the system's fonts.
            QVERIFY2(font.name.contains(QLatin1String("NotoSans")), qPrintable(font.name));
            // Searched for as part of the name, because embedded subsets usually carry a prefix
            // before the font's own name. Both weights have to appear in the document.
            regular = regular || font.name.contains(QLatin1String("NotoSansArabic-Regular"));
            bold = bold || font.name.contains(QLatin1String("NotoSansArabic-Bold"));
        }
        QVERIFY(regular);
        QVERIFY(bold);
    }

    // A font or the logo that cannot be read ends with a reason, no document.
    void missingAssets_data()
    {
        // Each row lists the four files that are there; the one left out is the one the error must
        // name. "NotoSans-Regular.ttf" is not part of "NotoSansArabic-Regular.ttf", so the Latin
        // rows cannot pass on a message about the Arabic font.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("named");
        const QString regular = QStringLiteral("fonts/NotoSansArabic-Regular.ttf");
        const QString bold = QStringLiteral("fonts/NotoSansArabic-Bold.ttf");
        const QString latin = QStringLiteral("fonts/NotoSans-Regular.ttf");
        const QString latinBold = QStringLiteral("fonts/NotoSans-Bold.ttf");
        const QString logo = QStringLiteral("images/icon.png");
        QTest::newRow("regular font") << QStringList{bold, latin, latinBold, logo} << QStringLiteral("NotoSansArabic-Regular.ttf");
        QTest::newRow("bold font") << QStringList{regular, latin, latinBold, logo} << QStringLiteral("NotoSansArabic-Bold.ttf");
        QTest::newRow("latin font") << QStringList{regular, bold, latinBold, logo} << QStringLiteral("NotoSans-Regular.ttf");
        QTest::newRow("latin bold font") << QStringList{regular, bold, latin, logo} << QStringLiteral("NotoSans-Bold.ttf");
        QTest::newRow("logo") << QStringList{regular, bold, latin, latinBold} << QStringLiteral("icon.png");
    }
    void missingAssets()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, named);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString& asset : present) {
            // QFile::copy() does not create folders, so the asset's folder is made first. mkpath()
            // also succeeds when the folder is already there, as it is from the second font on.
            QVERIFY(QDir(root.path()).mkpath(QFileInfo(asset).path()));
            QVERIFY(QFile::copy(QDir(QStringLiteral(VELMORA_ASSETS_DIR)).filePath(asset), root.filePath(asset)));
        }
        assets::setRoot(root.path());
        const QList<StudentExam> over = degreepdf_test::exams(2);
        const degree_report_pdf::Result result =
            degree_report_pdf::buildDegreeReportPdf(over, degreepdf_test::students(2, over), 50, m_today);
        // Restored before the first check, because a failed QVERIFY leaves the function at once.
        // The tests after it would then look for their assets in a temporary folder that has been
        // deleted.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QVERIFY(!result.ok());
        QVERIFY(result.pdf.isEmpty());
        QVERIFY2(result.error.contains(named), qPrintable(result.error));
    }

    void brokenLogo()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("fonts")));
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("images")));
        // All four fonts are real copies, so the logo is the only thing left to fail on.
        for (const QString& font : {QStringLiteral("fonts/NotoSansArabic-Regular.ttf"), QStringLiteral("fonts/NotoSansArabic-Bold.ttf"),
                                    QStringLiteral("fonts/NotoSans-Regular.ttf"), QStringLiteral("fonts/NotoSans-Bold.ttf")})
            QVERIFY(QFile::copy(QDir(QStringLiteral(VELMORA_ASSETS_DIR)).filePath(font), root.filePath(font)));
        // The file exists and can be opened, but its content is no image. This is a different case
        // from the missing file in missingAssets().
        QFile logo(root.filePath(QStringLiteral("images/icon.png")));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.write("not a picture");
        // Closing writes the buffered text to disk before the builder reads the file.
        logo.close();
        assets::setRoot(root.path());
        // No exams and no students are needed: the logo has to be reported even for an empty
        // report.
        const degree_report_pdf::Result result = degree_report_pdf::buildDegreeReportPdf({}, {}, 50, m_today);
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QVERIFY(!result.ok());
        QVERIFY2(result.error.contains(QStringLiteral("icon.png")), qPrintable(result.error));
    }
};

// The class is declared in this source file, so the .moc file included after it brings in the code
// that Q_OBJECT and the private slots depend on.
VELMORA_TEST_MAIN(TestDegreeReportPdf)
#include "tst_degreereportpdf.moc"
