// The evaluation report's printout read back with poppler: A4 portrait, the
// heading bar and table texts, one tick per rated criterion, the teacher and
// coordinator lines by the report's teachers, Arabic shaped and read back,
// comments aligned by their first letter, the three fonts embedded, blocks
// kept whole across pages, the assets read once and retried after a failure,
// file names and the temporary-folder save. First pages go to the artifacts.

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "PopplerSupport.h"

#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Services/AppServices.h"
#include "UI/Assets.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace reportpdf_test {

// Pairs a criterion's label with its rating. RatingLevel::none stands for a criterion that was not
// rated and therefore gets no tick.
ReportCriterion criterion(const QString& label, RatingLevel level)
{
    return {label, level};
}

// The index does nothing but pick the colour theme through themeForSection; the place on the page
// comes from the order in the report's list. Comment and teacher default to nullopt, so a test
// that leaves them out builds a section without either.
ReportSection section(int index, const QString& title, QList<ReportCriterion> criteria, std::optional<QString> comment = {},
                      std::optional<QString> teacher = {})
{
    ReportSection s;
    s.title = title;
    s.criteria = std::move(criteria);
    s.comment = std::move(comment);
    s.teacherName = std::move(teacher);
    s.theme = weekly_report::themeForSection(index);
    return s;
}

// The default report, with fixed contents that several tests count on. It holds three rated
// criteria and one unrated, so three ticks are expected. Both sections name the same teacher, and
// one comment is Latin while the other is Arabic. Changing a text or a level here means changing
// the lists and counts in a4PortraitWithTheTexts too.
StudentWeeklyReport sample(const QString& student = QStringLiteral("أحمد علي حسن"), const QString& coordinator = QString())
{
    return StudentWeeklyReport(
        student, QStringLiteral("Week 2"), QStringLiteral("KG 2"), coordinator,
        {section(0, QStringLiteral("English"),
                 {criterion(QStringLiteral("Reading"), RatingLevel::excellent),
                  criterion(QStringLiteral("Writing"), RatingLevel::good)},
                 QStringLiteral("Reads with confidence"), QStringLiteral("Mr. Omar")),
         section(1, QStringLiteral("Math"),
                 {criterion(QStringLiteral("Numbers"), RatingLevel::needsSupport),
                  criterion(QStringLiteral("Shapes"), RatingLevel::none)},
                 QStringLiteral("تحتاج إلى تدريب على الجمع"), QStringLiteral("Mr. Omar"))});
}

// Every word of a page with its box, as pdftotext -bbox gives them.
struct Word {
    // Kept in normalised form, so a text compared with it must be normalised the same way, as
    // findWord does.
    QString text;
    // In PDF points with y growing downwards from the top of the page, so a larger top() lies
    // lower on the page.
    QRectF box;
};
// Pages count from 1. The same number goes to -f and -l so that a single page is read, and the
// final "-" sends the result to standard output instead of a file.
QList<Word> words(const QString& path, int page = 1)
{
    const QString html = QString::fromUtf8(poppler_support::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), path, QStringLiteral("-")}));
    // Static, so the pattern is compiled once for all calls. The captures are left, top, right,
    // bottom and then the text. Output without any such element gives an empty list, which the
    // tests catch by checking that the wanted word was found.
    static const QRegularExpression box(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> list;
    for (const QRegularExpressionMatch& match : box.globalMatch(html)) {
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        list << Word{poppler_support::normalised(match.captured(5)), QRectF(topLeft, bottomRight)};
    }
    return list;
}

// Both sides are normalised and must then be equal as a whole; part of a word does not match. When
// a word occurs several times, the first in pdftotext's order wins, so "Teacher:" on a page with
// two of them means the earlier one.
std::optional<Word> findWord(const QList<Word>& list, const QString& text)
{
    const QString wanted = poppler_support::normalised(text);
    for (const Word& word : list)
        if (word.text == wanted)
            return word;
    return std::nullopt;
}

// The glyphs of Arabic letters (pdftotext gives shaped letters one by one).
QList<Word> arabicGlyphs(const QList<Word>& list)
{
    QList<Word> glyphs;
    for (const Word& word : list) {
        // Only the basic Arabic block is tested. That is enough because words() has already
        // normalised the text, which folds the presentation forms of shaped letters back into this
        // block. One letter in the range is enough to count the whole word.
        const bool arabic = std::any_of(word.text.begin(), word.text.end(), [](QChar c) {
            return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF;
        });
        if (arabic)
            glyphs << word;
    }
    return glyphs;
}

// The smallest rectangle around all the boxes. An empty list gives a null rectangle whose sides
// are all 0, so the tests make sure there are glyphs before they compare its edges.
QRectF extent(const QList<Word>& list)
{
    QRectF all;
    for (const Word& word : list)
        all = all.isNull() ? word.box : all.united(word.box);
    return all;
}

} // namespace reportpdf_test

// Most tests take the same path: make a StudentWeeklyReport, let built() turn it into a PDF file
// in m_dir, then ask the poppler tools what is in that file. The assets root and the loaded fonts
// are shared by the whole process, and Qt Test runs the slots in the order they are declared, so
// assetsLoadedOnceAndRetried has to stay ahead of every test that builds a printout.
class TestReportPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Stays empty. Used as the assets root, it makes loading the fonts fail.
    QTemporaryDir m_noAssets;
    // Raised before each write, so the files are report_1.pdf, report_2.pdf and so on, and no test
    // overwrites the PDF of another.
    int m_files = 0;

    QString write(const report_pdf::Result& result)
    {
        return poppler_support::written(m_dir.path(), result.pdf, QStringLiteral("report_%1.pdf").arg(++m_files));
    }

    // Returns the path of the written PDF, or an empty string when the build failed. QVERIFY
    // cannot be used in a function that returns a value, so the error is logged here and the
    // caller checks the path, which ends the test itself.
    QString built(const StudentWeeklyReport& report)
    {
        const report_pdf::Result result = report_pdf::build(report);
        if (!result.ok())
            qWarning() << result.error;
        return result.ok() ? write(result) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_noAssets.isValid());
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        // A copy of the current settings is changed in one field and then set as a whole, so the
        // other settings keep their values. a4PortraitWithTheTexts looks for this school name on
        // the page.
        AppSettings settings = appSettings();
        settings.schoolFullNameEn = QStringLiteral("Velmora International School");
        services().setSettings(settings);
    }

    // Runs first: nothing is cached yet in this process.
    void assetsLoadedOnceAndRetried()
    {
        // Loaded fonts serve later builds whatever the assets root is, as the end of this test
        // shows. With a filled cache the failure below could not be provoked.
        QVERIFY2(!report_pdf::reportFontsCached(), "runs first, before any printout of this process loads the report's assets");
        assets::setRoot(m_noAssets.path());
        const report_pdf::Result failed = report_pdf::build(reportpdf_test::sample());
        QVERIFY(!failed.ok());
        QVERIFY(failed.pdf.isEmpty());
        // The message is an Arabic sentence followed by a detail, which has to name the font file
        // that could not be read.
        QVERIFY2(failed.error.startsWith(QStringLiteral("تعذر تحميل خطوط التقرير: ")), qPrintable(failed.error));
        QVERIFY(failed.error.contains(QStringLiteral("NotoNaskhArabic-Regular.ttf")));
        // A failed load must leave nothing behind. If it were remembered, the load after the root
        // is put right would fail as well.
        QVERIFY(!report_pdf::reportFontsCached());

        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        const report_pdf::FontsLoad first = report_pdf::loadReportFonts();
        QVERIFY2(first.ok(), qPrintable(first.error));
        QVERIFY(report_pdf::reportFontsCached());
        QVERIFY(!first.fonts->logo.isNull());

        // Once loaded, the same faces serve every later document.
        assets::setRoot(m_noAssets.path());
        const report_pdf::FontsLoad again = report_pdf::loadReportFonts();
        // Compares the pointers, not the contents: the second call has to hand out the very same
        // object. The root points to the empty folder at this moment, so a fresh read from disk
        // could not have succeeded.
        QCOMPARE(again.fonts.get(), first.fonts.get());
        QVERIFY(report_pdf::build(reportpdf_test::sample()).ok());
        // The root outlives this test, so it is put back for the tests that follow.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
    }

    void a4PortraitWithTheTexts()
    {
        // Set again here because a failed check in the test before returns early and would leave
        // the root on the empty folder.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        const QString path = built(reportpdf_test::sample());
        QVERIFY(!path.isEmpty());
        const QSizeF size = poppler_support::pageSize(path);
        // A4 is 210 x 297 mm; at 72 points to 25.4 mm that gives 595.28 x 841.89 points. Width is
        // compared with the shorter side, so a landscape page fails.
        QVERIFY2(qAbs(size.width() - 595.28) < 0.5 && qAbs(size.height() - 841.89) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        QCOMPARE(poppler_support::pageCount(path), 1);
        const QString text = poppler_support::pageText(path);
        // The expected texts have no blanks because the page text is compared with blanks removed:
        // "Week: Week 2" is looked for as "Week:Week2". A new entry has to be written the same
        // way.
        for (const QString& expected :
             {QStringLiteral("VelmoraInternationalSchool"), QStringLiteral("StudentName:"), QStringLiteral("Week:Week2"),
              QStringLiteral("Class:KG2"), QStringLiteral("English"), QStringLiteral("Math"), QStringLiteral("Criteria"),
              QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("NeedsSupport"), QStringLiteral("Reading"),
              QStringLiteral("Shapes"), QStringLiteral("Teachercomments:"), QStringLiteral("Readswithconfidence"),
              QStringLiteral("Teacher:Mr.Omar")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in ") + text));
        // Arabic comes back as its letters once the presentation forms are folded.
        QVERIFY2(text.contains(poppler_support::normalised(QStringLiteral("أحمد علي حسن"))), qPrintable(text));
        // Searched for as one run, so the words of the comment must come back in reading order and
        // not merely be present.
        QVERIFY2(text.contains(poppler_support::normalised(QStringLiteral("تحتاج إلى تدريب على الجمع"))), qPrintable(text));
        // Three rated criteria, one not rated.
        QCOMPARE(text.count(QChar(0x2713)), 3);
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("weekly_report")).isEmpty());
    }

    void fontsEmbedded()
    {
        // An Arabic student and an Arabic coordinator, in addition to the Arabic comment of the
        // sample.
        const QString path = built(reportpdf_test::sample(QStringLiteral("رقية سعد"), QStringLiteral("ست نور الهدى")));
        QVERIFY(!path.isEmpty());
        const QList<poppler_support::FontRow> rows = poppler_support::fonts(path);
        const auto embedded = [&](const QString& name) {
            return std::any_of(rows.begin(), rows.end(), [&](const poppler_support::FontRow& row) {
                // An embedded subset carries a tag in front of its name, in the form
                // "ABCDEF+NotoNaskhArabic-Bold". Taking the part after the last plus sign drops
                // the tag, and a name without a plus sign is kept whole.
                return row.embedded && row.name.section(QLatin1Char('+'), -1) == name;
            });
        };
        QVERIFY(embedded(QStringLiteral("NotoNaskhArabic-Regular")));
        QVERIFY(embedded(QStringLiteral("NotoNaskhArabic-Bold")));
        QVERIFY(embedded(QStringLiteral("NotoSansSymbols2-Regular")));
        // Goes over the whole font list, not just the three names above, so a further font that
        // slipped in without being embedded also fails the test.
        for (const poppler_support::FontRow& row : rows)
            QVERIFY2(row.embedded, qPrintable(row.name));
    }

    void teacherAndCoordinatorLines_data()
    {
        // One entry per section, in order; the number of entries decides how many sections the
        // report gets.
        QTest::addColumn<QList<std::optional<QString>>>("teachers");
        QTest::addColumn<QString>("coordinator");
        QTest::addColumn<int>("teacherLabels");
        QTest::addColumn<bool>("finalTeacherLine");
        QTest::addColumn<bool>("coordinatorLine");
        using Names = QList<std::optional<QString>>;
        const std::optional<QString> none;
        // A teacher name made of blanks counts as no teacher, so no label is printed for either
        // section.
        QTest::newRow("no teachers, no coordinator") << Names{none, QStringLiteral("  ")} << QString() << 0 << false << false;
        // " Mr. Omar" and "Mr. Omar " are one teacher once trimmed. Three sections therefore give
        // a single label, in the final line, and none beside the sections.
        QTest::newRow("one teacher after trimming")
            << Names{QStringLiteral("Mr. Omar "), none, QStringLiteral(" Mr. Omar")} << QStringLiteral("Ms. Rana") << 1 << true
            << true;
        // Two different names, so each stands beside its own section and there is no final line.
        // The third section has no teacher and adds no label, which leaves two. A coordinator of
        // blanks prints no line.
        QTest::newRow("two teachers beside their sections")
            << Names{QStringLiteral("Mr. Omar"), QStringLiteral("Ms. Lina"), none} << QStringLiteral("   ") << 2 << false << false;
        QTest::newRow("coordinator only") << Names{none} << QStringLiteral("Ms. Rana") << 0 << false << true;
    }
    void teacherAndCoordinatorLines()
    {
        QFETCH(QList<std::optional<QString>>, teachers);
        QFETCH(QString, coordinator);
        QFETCH(int, teacherLabels);
        QFETCH(bool, finalTeacherLine);
        QFETCH(bool, coordinatorLine);
        QList<ReportSection> sections;
        // The titles become Section1, Section2 and so on without a blank, so each comes back as
        // one word that findWord can match.
        for (int i = 0; i < teachers.size(); ++i)
            sections << reportpdf_test::section(i, QStringLiteral("Section%1").arg(i + 1),
                                                {reportpdf_test::criterion(QStringLiteral("Focus"), RatingLevel::good)}, {},
                                                teachers[i]);
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("Week 1"), QStringLiteral("KG 1"), coordinator,
                                         sections);
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        const QString text = poppler_support::pageText(path);
        // Counting the label tells the two layouts apart as well: one teacher shared by several
        // sections must print it once, not once per section.
        QCOMPARE(text.count(QStringLiteral("Teacher:")), teacherLabels);
        QCOMPARE(text.contains(QStringLiteral("PreSchoolCoordinator:")), coordinatorLine);
        if (coordinatorLine)
            QVERIFY(text.contains(QStringLiteral("PreSchoolCoordinator:") + poppler_support::normalised(coordinator)));
        const QList<reportpdf_test::Word> list = reportpdf_test::words(path);
        // The first label on the page. In the row with two teachers that is the one beside
        // Section1, the title it is compared with below.
        const std::optional<reportpdf_test::Word> label = reportpdf_test::findWord(list, QStringLiteral("Teacher:"));
        if (teacherLabels > 0) {
            QVERIFY(label.has_value());
            // The final line is in 11 points at the page's left margin; a
            // section's teacher in 9 points stands at the table's right end.
            const std::optional<reportpdf_test::Word> title = reportpdf_test::findWord(list, QStringLiteral("Section1"));
            QVERIFY(title.has_value());
            if (finalTeacherLine) {
                // 24 points is the page's left margin.
                QVERIFY2(qAbs(label->box.left() - 24) < 2, qPrintable(QString::number(label->box.left())));
                QVERIFY(label->box.top() > title->box.bottom());
            } else {
                QVERIFY(label->box.left() > 200);
                // Compares the lower edges because the two texts differ in size; being on one line
                // shows at the bottom of the boxes rather than at the top.
                QVERIFY(qAbs(label->box.bottom() - title->box.bottom()) < 4);
            }
        }
    }

    void noSections()
    {
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("Week 1"), QStringLiteral("KG 1"),
                                         QStringLiteral("Ms. Rana"), {});
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        // A report without sections is still a valid printout: one page with the header and the
        // coordinator line.
        QCOMPARE(poppler_support::pageCount(path), 1);
        const QString text = poppler_support::pageText(path);
        QVERIFY(text.contains(QStringLiteral("StudentName:Sara")));
        QVERIFY(text.contains(QStringLiteral("PreSchoolCoordinator:Ms.Rana")));
        QVERIFY(!text.contains(QStringLiteral("Criteria")));
        // Without the colon this covers both the teacher line and the "Teacher comments:" heading
        // of a section.
        QVERIFY(!text.contains(QStringLiteral("Teacher")));
    }

    // A comment whose first letter is Arabic stands at the box's right edge,
    // one that starts in Latin at its left edge (even with Arabic later).
    void commentsAlignedByFirstLetter()
    {
        // Both comments hold the same Arabic word, once alone and once after a Latin word. The
        // other texts of the report are Latin, so its Arabic glyphs come from the comments.
        const StudentWeeklyReport report(
            QStringLiteral("Sara"), QStringLiteral("Week 1"), QStringLiteral("KG 1"), QString(),
            {reportpdf_test::section(0, QStringLiteral("Arabic"), {reportpdf_test::criterion(QStringLiteral("A"), RatingLevel::good)},
                                     QStringLiteral("ممتازة")),
             reportpdf_test::section(1, QStringLiteral("Latin"), {reportpdf_test::criterion(QStringLiteral("B"), RatingLevel::good)},
                                     QStringLiteral("Great ممتازة"))});
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        const QList<reportpdf_test::Word> list = reportpdf_test::words(path);
        const std::optional<reportpdf_test::Word> great = reportpdf_test::findWord(list, QStringLiteral("Great"));
        QVERIFY(great.has_value());
        const QList<reportpdf_test::Word> arabic = reportpdf_test::arabicGlyphs(list);
        QList<reportpdf_test::Word> alone;
        QList<reportpdf_test::Word> afterLatin;
        // Sorts the glyphs by line: those whose middle is within 6 points of the middle of "Great"
        // share its line, the others belong to the comment that is Arabic only.
        for (const reportpdf_test::Word& glyph : arabic)
            (qAbs(glyph.box.center().y() - great->box.center().y()) < 6 ? afterLatin : alone) << glyph;
        // The same word must give the same number of glyphs on both lines. Unequal numbers would
        // mean that the split by height went wrong or that a letter was lost.
        QCOMPARE(alone.size(), afterLatin.size());
        QVERIFY(!alone.isEmpty());
        // The comment box spans a quarter of what the 10-point gap leaves.
        const qreal right = 595.2756 - 24;
        // Taking both margins and the gap from the width leaves 537.28 points, a quarter of which
        // is 134.32, so the box starts at about 436.96.
        const qreal left = right - (595.2756 - 48 - 10) / 4;
        const qreal aloneRight = reportpdf_test::extent(alone).right();
        // The text keeps 6 points away from the border, so the Arabic comment should end near
        // 565.28 and "Great" below should start near 442.96.
        QVERIFY2(qAbs(aloneRight - (right - 6)) < 3, qPrintable(QString::number(aloneRight)));
        QVERIFY2(qAbs(great->box.left() - (left + 6)) < 3, qPrintable(QString::number(great->box.left())));
        QVERIFY(reportpdf_test::extent(afterLatin).left() > great->box.right());
        // Ending at least 20 points short of the other comment shows that the mixed line as a
        // whole is set from the left, and that its Arabic part was not pushed to the right edge.
        QVERIFY(reportpdf_test::extent(afterLatin).right() < aloneRight - 20);
        // Read back as the words they are.
        const QString text = poppler_support::pageText(path);
        QCOMPARE(text.count(poppler_support::normalised(QStringLiteral("ممتازة"))), 2);
    }

    void headerValuesInArabicAfterTheirLabels()
    {
        const StudentWeeklyReport report(QStringLiteral("عبدالله صباح"), QStringLiteral("الأسبوع الثاني"),
                                         QStringLiteral("KG 2"), QString(), {});
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        const QList<reportpdf_test::Word> list = reportpdf_test::words(path);
        // pdftotext splits at blanks, so the label "Student Name:" comes back as two words and
        // "Name:" is the one next to the value.
        const std::optional<reportpdf_test::Word> label = reportpdf_test::findWord(list, QStringLiteral("Name:"));
        const std::optional<reportpdf_test::Word> week = reportpdf_test::findWord(list, QStringLiteral("Week:"));
        QVERIFY(label && week);
        QList<reportpdf_test::Word> name;
        // The week is in Arabic too. Keeping what ends to the left of the "Week:" label leaves
        // just the glyphs of the student's name.
        for (const reportpdf_test::Word& glyph : reportpdf_test::arabicGlyphs(list))
            if (glyph.box.right() < week->box.left())
                name << glyph;
        QVERIFY(!name.isEmpty());
        // After the label, and read right to left: the first name on the right.
        QVERIFY(reportpdf_test::extent(name).left() > label->box.right() - 1);
        // The word Allah is drawn as one glyph, so it comes back as a single entry holding all its
        // letters, while other letters come one by one. It ends the first name, and the letter
        // looked for next begins the second.
        const std::optional<reportpdf_test::Word> allah = reportpdf_test::findWord(name, QStringLiteral("الله"));
        const std::optional<reportpdf_test::Word> sad = reportpdf_test::findWord(name, QStringLiteral("ص"));
        QVERIFY(allah && sad);
        // In right-to-left order the second name stands to the left of the first. The one point of
        // slack, here as above, allows for boxes that touch or slightly overlap.
        QVERIFY(allah->box.left() > sad->box.right() - 1);
        QVERIFY(poppler_support::pageText(path).contains(poppler_support::normalised(QStringLiteral("الأسبوع الثاني"))));
    }

    // Ten sections flow over pages; each block stays whole on one page.
    void blocksKeptWholeAcrossPages()
    {
        QList<ReportSection> sections;
        for (int i = 0; i < 10; ++i) {
            QList<ReportCriterion> criteria;
            // Five criteria over four levels: c = 4 wraps round to level 0 again, so each block
            // has four rated criteria and one unrated.
            for (int c = 0; c < 5; ++c)
                criteria << reportpdf_test::criterion(QStringLiteral("S%1C%2").arg(i + 1).arg(c + 1), RatingLevel(c % 4));
            // The "x" closes the number. Without it, a search for "Block1" would also find
            // "Block10".
            sections << reportpdf_test::section(i, QStringLiteral("Block%1x").arg(i + 1), criteria, QStringLiteral("Note"));
        }
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("Week 1"), QStringLiteral("KG 1"), QString(),
                                         sections);
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        const int pages = poppler_support::pageCount(path);
        // With everything on a single page the test would prove nothing about breaks, so at least
        // two pages are required.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        int seen = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = poppler_support::pageText(path, page);
            for (int i = 1; i <= 10; ++i) {
                const bool title = text.contains(QStringLiteral("Block%1x").arg(i));
                const bool last = text.contains(QStringLiteral("S%1C5").arg(i));
                // A block's title and its last criterion must be on the same page or both be
                // absent from it. A block cut by a page break would have one without the other.
                QCOMPARE(title, last);
                seen += title ? 1 : 0;
            }
            QVERIFY(!text.contains(QStringLiteral(" / ")));  // no page numbers
        }
        // The comparison above also holds when a block is on no page at all. The total makes sure
        // that all ten were printed, each title on one page only.
        QCOMPARE(seen, 10);
        // Levels excellent, good, needs support, none, excellent: four ticks a block.
        QCOMPARE(poppler_support::pageText(path).count(QChar(0x2713)), 40);
    }

    // The comment box is at least (criteria + 1) x 24 points high: read from
    // its black border on the rendered page, across the box's right part.
    void commentBoxMinimumHeight_data()
    {
        QTest::addColumn<int>("criteria");
        QTest::newRow("one criterion") << 1;
        QTest::newRow("three criteria") << 3;
    }
    void commentBoxMinimumHeight()
    {
        QFETCH(int, criteria);
        QList<ReportCriterion> list;
        for (int i = 0; i < criteria; ++i)
            list << reportpdf_test::criterion(QStringLiteral("C%1").arg(i + 1), RatingLevel::good);
        // The section has no comment, so the height of the box comes from the minimum and not from
        // its text.
        const StudentWeeklyReport report(QStringLiteral("Sara"), QStringLiteral("Week 1"), QStringLiteral("KG 1"), QString(),
                                         {reportpdf_test::section(0, QStringLiteral("Only"), list)});
        const QString path = built(report);
        QVERIFY(!path.isEmpty());
        constexpr int kDpi = 144;
        const QString picture = poppler_support::renderFirstPage(path, m_dir.path(), QStringLiteral("box_%1").arg(criteria), kDpi);
        QVERIFY(!picture.isEmpty());
        const QImage page(picture);
        QVERIFY(!page.isNull());
        // Pixels per point: 144 / 72 = 2.
        const qreal scale = kDpi / 72.0;
        // 560 points lies inside the comment box, which reaches from about 437 to 571, and becomes
        // pixel column 1120.
        const int x = qRound(560 * scale);
        QList<int> dark;
        for (int y = 0; y < page.height(); ++y) {
            const QColor c = page.pixelColor(x, y);
            // Dark means all three channels below 90, which leaves out the light section colours.
            // A border is several pixel rows thick, so a row no more than 2 below the last
            // recorded one is skipped: dark rows 100, 101 and 102 are recorded as 100 alone.
            if (c.red() < 90 && c.green() < 90 && c.blue() < 90 && (dark.isEmpty() || y - dark.last() > 2))
                dark << y;
        }
        // The two entries read below must exist before they are indexed.
        QVERIFY2(dark.size() >= 2, qPrintable(QString::number(dark.size())));
        // The first two dark rows in the column are taken as the box's top and bottom border, so
        // nothing dark may be printed above the box at this x.
        const qreal height = (dark[1] - dark[0]) / scale;
        // One criterion gives 2 x 24 = 48 points, which is 96 pixels on the picture; three give 96
        // points, or 192 pixels.
        QVERIFY2(qAbs(height - (criteria + 1) * 24) < 2, qPrintable(QString::number(height)));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("expected");
        // A run of blanks becomes one underscore, so the two blanks between the names do not leave
        // two.
        QTest::newRow("blanks") << QStringLiteral("KG 2") << QStringLiteral("Sara  Ali")
                                << QStringLiteral("KG_2_Sara_Ali_2026-03-05.pdf");
        // These characters are dropped, not replaced: "3/A" becomes "3A".
        QTest::newRow("unsafe characters") << QStringLiteral("3/A") << QStringLiteral("Ali:Hasan")
                                           << QStringLiteral("3A_AliHasan_2026-03-05.pdf");
        // Blanks at the ends go first, then the tab inside counts as a blank and turns into an
        // underscore, giving "KG_1".
        QTest::newRow("trimmed, tabs and the rest of the set")
            << QStringLiteral("  KG\t1 ") << QStringLiteral("a\\b*c?d\"e<f>g|h")
            << QStringLiteral("KG_1_abcdefgh_2026-03-05.pdf");
        QTest::newRow("Arabic kept") << QStringLiteral("الصف الخامس") << QStringLiteral("رقية سعد")
                                     << QStringLiteral("الصف_الخامس_رقية_سعد_2026-03-05.pdf");
    }
    void fileNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, student);
        QFETCH(QString, expected);
        const StudentWeeklyReport report(student, QStringLiteral("1"), className, QString(), {});
        // The day is passed in rather than read from the clock, so the expected names hold
        // whenever the test runs.
        QCOMPARE(report_pdf::printFileName(report, QDate(2026, 3, 5)), expected);
    }

    void savedInsideTheFolder_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << QStringLiteral("Sara Ali") << QStringLiteral("Weekly_Report_Sara_Ali.pdf");
        // The slashes are removed and the dots stay, which leaves one plain file name that no
        // longer describes a path.
        QTest::newRow("slashes") << QStringLiteral("../../etc/passwd") << QStringLiteral("Weekly_Report_....etcpasswd.pdf");
        // Two of the three dots come from the student's name, the third begins the extension.
        QTest::newRow("dots only") << QStringLiteral("..") << QStringLiteral("Weekly_Report_...pdf");
        QTest::newRow("backslashes") << QStringLiteral("..\\..\\x") << QStringLiteral("Weekly_Report_....x.pdf");
    }
    void savedInsideTheFolder()
    {
        QFETCH(QString, student);
        QFETCH(QString, fileName);
        QCOMPARE(report_pdf::showFileName(student), fileName);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const report_pdf::SavedFile saved = report_pdf::saveInFolder(QByteArrayLiteral("%PDF-1.4"), fileName, folder.path());
        QVERIFY2(saved.ok(), qPrintable(saved.error));
        // Compares the folder that really holds the file with the one asked for.
        QCOMPARE(QFileInfo(saved.path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        // Exactly one file may be there, so a leftover helper file from the saving would fail the
        // test as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{fileName});
        // Saving again replaces the file.
        QVERIFY(report_pdf::saveInFolder(QByteArrayLiteral("%PDF-1.7"), fileName, folder.path()).ok());
        QFile file(saved.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The whole content is compared, so text added to the first version instead of replacing
        // it would be noticed.
        QCOMPARE(file.readAll(), QByteArrayLiteral("%PDF-1.7"));
    }

    void escapingNamesRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent") << QStringLiteral("../escape.pdf");
        QTest::newRow("sub-folder") << QStringLiteral("sub/escape.pdf");
        QTest::newRow("absolute") << QStringLiteral("/tmp/escape.pdf");
        QTest::newRow("empty") << QString();
        // Joined to the folder this gives the folder's own path, which cannot be a file to write.
        QTest::newRow("the folder itself") << QStringLiteral(".");
    }
    void escapingNamesRefused()
    {
        QFETCH(QString, fileName);
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        // The target folder lies inside a temporary folder of its own. A "../escape.pdf" that got
        // through would land in the outer one, where the check below finds it and the clean-up
        // removes it.
        const QString folder = QDir(parent.path()).filePath(QStringLiteral("inner"));
        QVERIFY(QDir().mkpath(folder));
        const report_pdf::SavedFile saved = report_pdf::saveInFolder(QByteArrayLiteral("%PDF"), fileName, folder);
        QVERIFY(!saved.ok());
        QVERIFY(!saved.error.isEmpty());
        QVERIFY(!QFile::exists(QDir(parent.path()).filePath(QStringLiteral("escape.pdf"))));
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }

    // A folder that cannot take the file: the user is told which file could
    // not be saved, in the page's words; the file system's own text goes to
    // the log only.
    void unwritableFolderToldInWords()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        // This folder is never created, so the write has to fail.
        const QString gone = QDir(parent.path()).filePath(QStringLiteral("gone"));
        // Must come before the call that logs. Qt Test then keeps the warning out of the output
        // and fails the test if it does not appear, so this also checks that the log entry is
        // written.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^A printout could not be saved:")));
        const report_pdf::SavedFile saved = report_pdf::saveInFolder(QByteArrayLiteral("%PDF"), QStringLiteral("a.pdf"), gone);
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error.startsWith(QStringLiteral("تعذر حفظ الملف المؤقت: ")), qPrintable(saved.error));
        QVERIFY2(saved.error.contains(QStringLiteral("a.pdf")), qPrintable(saved.error));
        // "No such file" is how the system describes a missing folder; the user's message must not
        // carry it.
        QVERIFY2(!saved.error.contains(QStringLiteral("No such file")), qPrintable(saved.error));
    }

    void palettes()
    {
        // One colour from each theme, and a different part of the palette each time, so mixed-up
        // themes or swapped fields show.
        QCOMPARE(report_pdf::SectionPalette::of(SectionTheme::blue).header, QColor(0x9D, 0xC3, 0xE6));
        QCOMPARE(report_pdf::SectionPalette::of(SectionTheme::green).oddRow, QColor(0xE2, 0xEF, 0xDA));
        QCOMPARE(report_pdf::SectionPalette::of(SectionTheme::orange).evenRow, QColor(0xF9, 0xD2, 0xB4));
    }
};

VELMORA_TEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
