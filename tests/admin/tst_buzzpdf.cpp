// The activity grid's printout read back with poppler: A4 landscape, the
// banner and title on the first page only, parts each from a new page with
// their "Columns part i of n" label, "(cont.)" on a sliced group, the day
// rows with their dates, "-" for missing activities, only the first of two
// activities of a cell, the notes footer after the last part, "n / N"
// footers, the Naskh faces embedded; the Arabic rule of the cells, the file
// names, the temporary file, and an asset failure retried on the next build.

#include "FixtureStarted.h"
#include "../home/HomeTestSupport.h"
#include "FileModes.h"
#include "PopplerSupport.h"

#include "Admin/Ridedidi/Print/BuzzPagination.h"
#include "Admin/Ridedidi/Print/ReportText.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Services/Data/PrivateStorage.h"
#include "TestMain.h"
#include "UI/Assets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace buzzpdf_test {

// The day keys as the cells and the day dates store them, in lower case. The tests look for the
// capitalised form on the page, such as "Sunday" for "sunday".
const QStringList kDays{QStringLiteral("sunday"), QStringLiteral("monday"), QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                        QStringLiteral("thursday")};

// Fills the BuzzCell by position, so the order here has to follow the order of its members. The
// two empty strings are members these tests leave blank, and a cell made without a teacher carries
// an empty one.
BuzzCell cell(const QString& column, const QString& day, const QString& activity, const QString& teacher = {})
{
    return BuzzCell{column, QString(), QString(), day, activity, teacher};
}

// A flat grid of three subjects with a few activities.
WeeklyBuzzReport flat()
{
    // Several tests rely on the exact contents: five days by three subjects give 15 cells, and the
    // four rows below fill four different ones. Adding or dropping a row changes the number of
    // dashes that flatGridOnOneLandscapePage expects.
    WeeklyBuzzReport report;
    report.schoolName = QStringLiteral("Velmora International School");
    report.title = QStringLiteral("Weekly Buzz");
    report.periodLabel = QStringLiteral("Week 3");
    report.rows << cell(QStringLiteral("Math"), QStringLiteral("sunday"), QStringLiteral("Workbook page 30"), QStringLiteral("Mr. Omar"))
                << cell(QStringLiteral("Math"), QStringLiteral("monday"), QStringLiteral("Times tables"))
                << cell(QStringLiteral("Science"), QStringLiteral("sunday"), QStringLiteral("Plant parts"), QStringLiteral("Ms. Lina"))
                << cell(QStringLiteral("Arabic"), QStringLiteral("tuesday"), QStringLiteral("Reading ثم تمرين"));
    // The groups are derived from the rows, so this has to come after the last row is added. A
    // test that changes the rows later keeps these groups unless it sets its own.
    report.groups = WeeklyBuzzReport::flatGroupsFrom(report.rows);
    report.theme = BuzzTheme::purple;
    return report;
}

// A grouped grid of an English group of width columns (each filled with
// length characters every day) and a standalone Art column.
WeeklyBuzzReport grouped(int width, int length)
{
    WeeklyBuzzReport report;
    report.schoolName = QStringLiteral("Velmora International School");
    report.title = QStringLiteral("Weekly Buzz — Grade 3");
    report.periodLabel = QStringLiteral("الفترة الثالثة");
    // The groups are written by hand here, since a group of several columns is what makes the
    // printout use a corner cell, a group header and slices.
    SubjectGroup english{QStringLiteral("English"), QString(), {}, {}};
    for (int i = 1; i <= width; ++i) {
        const QString column = QStringLiteral("Skill%1").arg(i);
        english.columns << column;
        // Every English cell starts with its own column and day and is then padded with "x". With
        // length 20, "Skill1 sunday " has 14 characters and gets 6 more. A text already longer
        // than length is not cut, as leftJustified() only pads.
        for (const QString& day : kDays)
            report.rows << cell(column, day, QStringLiteral("%1 %2 ").arg(column, day).leftJustified(length, QLatin1Char('x')));
    }
    // The group is copied into the report here, so its columns must be complete by now. Art is a
    // group whose single column bears the group's own name.
    report.groups << english << SubjectGroup{QStringLiteral("Art"), QString(), {QStringLiteral("Art")}, {}};
    // Art has this one activity only. Its text and teacher are what groupedGridOverSeveralParts
    // looks for on the second part, as Art comes after every English column.
    report.rows << cell(QStringLiteral("Art"), QStringLiteral("monday"), QStringLiteral("Clay model"), QStringLiteral("Ms. Huda"));
    report.theme = BuzzTheme::blue;
    // The dates are ready-made texts keyed by day, printed as given without padding: "1/10/2025",
    // not "01/10/2025". The member is optional, and datesOnlyWhenGiven() resets it.
    report.dayDates = BuzzDayDates{{QStringLiteral("sunday"), QStringLiteral("28/9/2025")},
                                   {QStringLiteral("monday"), QStringLiteral("29/9/2025")},
                                   {QStringLiteral("tuesday"), QStringLiteral("30/9/2025")},
                                   {QStringLiteral("wednesday"), QStringLiteral("1/10/2025")},
                                   {QStringLiteral("thursday"), QStringLiteral("2/10/2025")}};
    return report;
}

// Expected texts have to go through the same normalisation as the page text before they are
// searched for. The page text comes without blanks, so "Workbook page 30" is found as
// "Workbookpage30". Single words can be searched for directly.
QString norm(const QString& text)
{
    return poppler_support::normalised(text);
}

} // namespace buzzpdf_test

// Each printing test builds a Result from a small report, writes its bytes into m_dir and reads
// the file back with the poppler tools, so it checks what a reader would see and not the builder's
// own state. The tests share the assets root and whatever the builder caches. QtTest runs the
// slots in the order they are declared, which missingAssetIsRetried() depends on: it has to stay
// ahead of every other test that builds.
class TestBuzzPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the path of the written file for the poppler helpers. Each call in this class uses a
    // name of its own, so the files of different tests stay apart in the shared folder.
    QString write(const weekly_buzz_pdf::Result& result, const QString& name)
    {
        return poppler_support::written(m_dir.path(), result.pdf, name);
    }

private slots:
    void initTestCase()
    {
        // The root is global and is set before any test runs, because the builder reads its fonts
        // from there.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        QVERIFY(m_dir.isValid());
    }

    // First, while nothing is cached: a missing font fails with its name,
    // and the next build, with the assets back, succeeds.
    void missingAssetIsRetried()
    {
        // An existing but empty folder makes the first font lookup fail. The folder is deleted
        // when the test ends, by which time the root has been moved back.
        QTemporaryDir empty;
        assets::setRoot(empty.path());
        const weekly_buzz_pdf::Result failed = weekly_buzz_pdf::build(buzzpdf_test::flat());
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error.contains(QStringLiteral("NotoNaskhArabic-Regular.ttf")), qPrintable(failed.error));
        // The root is put back for the retry and for the tests that follow, which set no root of
        // their own. If the failed build had been remembered, the build below would fail as well.
        assets::setRoot(QStringLiteral(VELMORA_ASSETS_DIR));
        const weekly_buzz_pdf::Result built = weekly_buzz_pdf::build(buzzpdf_test::flat());
        QVERIFY2(built.ok(), qPrintable(built.error));
        QCOMPARE(built.pageCount, 1);
    }

    void isArabicText_data()
    {
        QTest::addColumn<QString>("text");
        // The two flags belong to two different functions: "arabic" is the grid's rule, true for
        // an Arabic letter anywhere, and "firstStrongIsArabic" is the report's rule. "Ali علي"
        // tells them apart, being true for the first and false for the second.
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("firstStrongIsArabic");
        QTest::newRow("Latin then Arabic") << QStringLiteral("Ali علي") << true << false;
        // Digits are not strong letters, so the first strong letter after "12 " is the Arabic one
        // and both rules say yes.
        QTest::newRow("digits then Arabic") << QStringLiteral("12 علي") << true << true;
        QTest::newRow("Arabic then Latin") << QStringLiteral("علي Ali") << true << true;
        QTest::newRow("Latin only") << QStringLiteral("Reading page 12") << false << false;
        QTest::newRow("digits only") << QStringLiteral("12/3") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        // U+0750 lies in the Arabic Supplement block, outside the basic range that starts at
        // U+0600, so a rule that knew only the basic block would miss it.
        QTest::newRow("supplement letter") << QStringLiteral("Page \u0750") << true << false;
        // Hebrew is written from right to left too, so this row fails if the rule tests the
        // direction of a letter and not its script.
        QTest::newRow("Hebrew is not Arabic") << QStringLiteral("Page \u05D0") << false << false;
    }
    void isArabicText()
    {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QFETCH(bool, firstStrongIsArabic);
        QCOMPARE(weekly_buzz_pdf::isArabicText(text), arabic);
        // The evaluation report's rule looks at the first strong letter only.
        QCOMPARE(report_text::isArabicText(text), firstStrongIsArabic);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("periodLabel");
        QTest::addColumn<QString>("expected");
        // An empty label still leaves the underscore that stands before it.
        QTest::newRow("empty") << QString() << QStringLiteral("Weekly_Buzz_.pdf");
        // The run of two blanks becomes one underscore and the blank at the end leaves none, so
        // the label ends as "Week_3".
        QTest::newRow("blanks") << QStringLiteral("Week  3 ") << QStringLiteral("Weekly_Buzz_Week_3.pdf");
        // The slash and the colon vanish without a substitute, while the blank turns into an
        // underscore: "3/A: Ali" becomes "3A_Ali".
        QTest::newRow("separators dropped") << QStringLiteral("3/A: Ali") << QStringLiteral("Weekly_Buzz_3A_Ali.pdf");
        // Only some characters are dropped: the Arabic letters and the long dash stay, and the
        // blanks on both sides of the dash each become an underscore.
        QTest::newRow("Arabic sample") << QStringLiteral("معاينة — بدون بيانات فعلية")
                                       << QStringLiteral("Weekly_Buzz_معاينة_—_بدون_بيانات_فعلية.pdf");
        // The three slashes go and the dots stay, which leaves "....etcx". Without a separator the
        // dots are just part of one file name and cannot lead to another folder.
        QTest::newRow("climbing") << QStringLiteral("../../etc/x") << QStringLiteral("Weekly_Buzz_....etcx.pdf");
    }
    void fileNames()
    {
        QFETCH(QString, periodLabel);
        QFETCH(QString, expected);
        QCOMPARE(weekly_buzz_pdf::printFileName(), QStringLiteral("Weekly_Buzz.pdf"));
        QCOMPARE(weekly_buzz_pdf::showFileName(periodLabel), expected);
    }

    void temporaryFileStaysInside_data()
    {
        // The last three names are passed as they stand, without showFileName(), so that
        // saveToTemporaryFolder() is tested on its own handling of separators and dots.
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << weekly_buzz_pdf::showFileName(QStringLiteral("Week 3"));
        QTest::newRow("with a slash") << QStringLiteral("a/b.pdf");
        QTest::newRow("climbing") << QStringLiteral("../../buzz_escape.pdf");
        QTest::newRow("dots") << QStringLiteral("..");
    }
    void temporaryFileStaysInside()
    {
        QFETCH(QString, name);
        const weekly_buzz_pdf::SaveResult first = weekly_buzz_pdf::saveToTemporaryFolder(QByteArrayLiteral("%PDF-first"), name);
        // The rows do not say which names are refused. A name may be reduced to something usable
        // or refused outright, but a refusal has to come with an empty path and an error text.
        if (!first.ok()) {
            // Nothing usable left of the name: refused, nothing written outside.
            QVERIFY(first.path.isEmpty());
            QVERIFY(!first.error.isEmpty());
            return;
        }
        // Comparing the folder covers both ways out: climbing with ".." and landing in a subfolder
        // through a slash.
        QCOMPARE(QFileInfo(first.path).absoluteDir(), QDir(privatestorage::printoutDirectory()));
        // Qt also reports what the current user may do, in addition to the owner, group and other
        // bits. Those user bits are masked out so that the rest can be compared with mode 0600,
        // read and write for the owner alone.
        const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFileInfo(first.path).permissions() & ~user, permissionsOfMode(0600));
        // A second save replaces the first.
        const weekly_buzz_pdf::SaveResult second = weekly_buzz_pdf::saveToTemporaryFolder(QByteArrayLiteral("%PDF-second"), name);
        QVERIFY(second.ok());
        QCOMPARE(second.path, first.path);
        QFile file(second.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArrayLiteral("%PDF-second"));
        // The file lies in the application's printout folder and not in m_dir, so it is not
        // cleaned up with the temporary folder.
        file.remove();
    }

    void flatGridOnOneLandscapePage()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(buzzpdf_test::flat());
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = write(result, QStringLiteral("flat.pdf"));
        // A second copy goes to the artifacts folder, where it can be looked at after the run. The
        // checks below read the first copy.
        QVERIFY(!poppler_support::written(hometest::artifactsDir(), result.pdf, QStringLiteral("buzz_flat.pdf")).isEmpty());
        const QSizeF size = poppler_support::pageSize(path);
        // A4 across is 297 by 210 mm. At 72 points to 25.4 mm that is 841.89 by 595.28 points, and
        // one point of tolerance allows for rounding.
        QVERIFY2(qAbs(size.width() - 841.89) < 1 && qAbs(size.height() - 595.28) < 1, qPrintable(poppler_support::info(path)));
        // The page count is checked twice: as poppler finds it in the file and as the builder
        // reports it.
        QCOMPARE(poppler_support::pageCount(path), 1);
        QCOMPARE(result.pageCount, 1);
        const QString text = poppler_support::pageText(path);
        using buzzpdf_test::norm;
        for (const QString& expected : {QStringLiteral("Velmora International School"), QStringLiteral("Weekly Buzz"), QStringLiteral("Week 3"),
                                        QStringLiteral("Day"), QStringLiteral("Math"), QStringLiteral("Mr. Omar"), QStringLiteral("Science"),
                                        QStringLiteral("Sunday"), QStringLiteral("Thursday"), QStringLiteral("Workbook page 30"),
                                        QStringLiteral("Notes:"), QStringLiteral("Reminders:"),
                                        QStringLiteral("Children should be at school no later than 8:30 am."),
                                        QStringLiteral("No chocolate, cakes, popcorn, crisps or sweets in student's lunchbox."),
                                        QStringLiteral("تمرين")})
            QVERIFY2(text.contains(norm(expected)), qPrintable(expected));
        // A flat grid has no corner cell and no part label.
        QVERIFY(!text.contains(norm(QStringLiteral("Subjects"))));
        QVERIFY(!text.contains(norm(QStringLiteral("Columns part"))));
        // Three columns x five days, four of them filled.
        QCOMPARE(poppler_support::rawText(path).split(QLatin1Char('\n')).count(QStringLiteral("-")), 15 - 4);
        // The last row of the page has to be the page number and nothing else, so a footer that
        // shared its line with the notes would fail here.
        QCOMPARE(poppler_support::layoutRows(path, 1).last(), QStringList{QStringLiteral("1/1")});
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("buzz_flat")).isEmpty());
    }

    void embedsTheNaskhFaces()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdffonts")}), "pdffonts");
        // Arabic in the regular face (the period) and in the bold one (an activity).
        WeeklyBuzzReport report = buzzpdf_test::grouped(2, 20);
        // grouped() already has a "Skill1" cell for sunday, and just the first activity of a cell
        // is printed. The Arabic one therefore has to go in front; appended, it would not be
        // printed and the bold face would not be needed.
        report.rows.prepend(buzzpdf_test::cell(QStringLiteral("Skill1"), QStringLiteral("sunday"), QStringLiteral("قراءة الدرس")));
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QList<poppler_support::FontRow> fonts = poppler_support::fonts(write(result, QStringLiteral("fonts.pdf")));
        bool regular = false;
        bool bold = false;
        // Every font of the file has to be embedded, the Latin ones included, while the two flags
        // only note that each Naskh face turned up.
        for (const poppler_support::FontRow& font : fonts) {
            QVERIFY2(font.embedded, qPrintable(font.name));
            // The names are searched and not compared whole, because an embedded subset carries a
            // tag such as "ABCDEF+" before the font's name.
            regular = regular || font.name.contains(QStringLiteral("NotoNaskhArabic-Regular"));
            bold = bold || font.name.contains(QStringLiteral("NotoNaskhArabic-Bold"));
        }
        QVERIFY(regular);
        QVERIFY(bold);
    }

    void emptyRowsPrintDashes()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        WeeklyBuzzReport report = buzzpdf_test::flat();
        report.rows.clear();
        // Without rows there is nothing to derive groups from, so two are given by hand in place
        // of the three that flat() left.
        report.groups = {SubjectGroup{QStringLiteral("Math"), {}, {QStringLiteral("Math")}, {}},
                         SubjectGroup{QStringLiteral("Art"), {}, {QStringLiteral("Art")}, {}}};
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = write(result, QStringLiteral("empty.pdf"));
        // Two columns by five days make ten empty cells. Only lines that consist of "-" alone are
        // counted, so a dash inside a longer text does not add to them.
        QCOMPARE(poppler_support::rawText(path).split(QLatin1Char('\n')).count(QStringLiteral("-")), 10);
    }

    void noGroupsPrintsOnlyTheDayColumn()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        WeeklyBuzzReport report = buzzpdf_test::flat();
        // The rows stay in the report. Columns come from the groups, so activities without a group
        // have no place to be printed.
        report.groups.clear();
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = write(result, QStringLiteral("nogroups.pdf"));
        QCOMPARE(poppler_support::pageCount(path), 1);
        const QString text = poppler_support::pageText(path);
        QVERIFY(text.contains(QStringLiteral("Day")));
        QVERIFY(text.contains(QStringLiteral("Wednesday")));
        QVERIFY(text.contains(QStringLiteral("Notes:")));
        QVERIFY(!text.contains(QStringLiteral("Workbook")));
        QCOMPARE(poppler_support::rawText(path).split(QLatin1Char('\n')).count(QStringLiteral("-")), 0);
    }

    void firstActivityOfACellOnly()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        WeeklyBuzzReport report = buzzpdf_test::flat();
        // Position 1 is right behind the "Workbook page 30" row, which stays the first one for
        // Math on sunday. Inserted at 0, this row would be the one that is printed.
        report.rows.insert(1, buzzpdf_test::cell(QStringLiteral("Math"), QStringLiteral("sunday"), QStringLiteral("Second entry")));
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString text = poppler_support::pageText(write(result, QStringLiteral("twice.pdf")));
        QVERIFY(text.contains(QStringLiteral("Workbookpage30")));
        QVERIFY(!text.contains(QStringLiteral("Secondentry")));
    }

    void datesOnlyWhenGiven()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        WeeklyBuzzReport report = buzzpdf_test::grouped(2, 20);
        const QString withDates = poppler_support::pageText(write(weekly_buzz_pdf::build(report), QStringLiteral("dates.pdf")));
        QVERIFY(withDates.contains(QStringLiteral("28/9/2025")));
        QVERIFY(withDates.contains(QStringLiteral("2/10/2025")));
        // Everything else in the report is unchanged, so a difference between the two printouts
        // comes from the dates alone.
        report.dayDates.reset();
        const QString without = poppler_support::pageText(write(weekly_buzz_pdf::build(report), QStringLiteral("nodates.pdf")));
        QVERIFY(without.contains(QStringLiteral("Sunday")));
        QVERIFY(!without.contains(QStringLiteral("28/9/2025")));
    }

    // A grouped grid too wide for one part: the English group is sliced, each
    // part starts a page, the banner leads only the first and the notes
    // follow only the last.
    void groupedGridOverSeveralParts()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        const WeeklyBuzzReport report = buzzpdf_test::grouped(8, 100);
        // The expected labels say "of 2", so the split is checked first: eight English columns and
        // Art, nine in all, have to fill two parts.
        const QList<buzz_pagination::Part> parts = buzz_pagination::paginateColumns(report);
        QCOMPARE(parts.size(), 2);
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = write(result, QStringLiteral("grouped.pdf"));
        const int pages = poppler_support::pageCount(path);
        QCOMPARE(pages, result.pageCount);
        // With 100 characters to a cell a part may run over more than one page, so the number of
        // pages has only a lower bound and the page of the second part is searched for below.
        QVERIFY(pages >= 2);
        using buzzpdf_test::norm;
        const QString first = poppler_support::pageText(path, 1);
        QVERIFY(first.contains(norm(QStringLiteral("Columns part 1 of 2"))));
        QVERIFY(first.contains(norm(QStringLiteral("Velmora International School"))));
        QVERIFY(first.contains(norm(QStringLiteral("الفترة الثالثة"))));
        QVERIFY(first.contains(QStringLiteral("Subjects")));
        QVERIFY(first.contains(QStringLiteral("Days")));
        QVERIFY(first.contains(QStringLiteral("English")));
        QVERIFY(!first.contains(QStringLiteral("Notes:")));
        // The label stands above the banner.
        const QList<double> label = poppler_support::wordTops(path, QStringLiteral("Columns"), 1);
        const QList<double> school = poppler_support::wordTops(path, QStringLiteral("Velmora"), 1);
        QVERIFY(!label.isEmpty() && !school.isEmpty());
        // The tops are measured from the upper edge of the page, so the smaller value stands
        // higher.
        QVERIFY(label.first() < school.first());

        // The second part on a page of its own.
        int secondPage = 0;
        // The search ends at the first page with the label. If none has it, secondPage stays 0 and
        // the check after the loop fails.
        for (int p = 2; p <= pages && !secondPage; ++p)
            if (poppler_support::pageText(path, p).contains(norm(QStringLiteral("Columns part 2 of 2"))))
                secondPage = p;
        QVERIFY(secondPage >= 2);
        const QString second = poppler_support::pageText(path, secondPage);
        QVERIFY(second.contains(norm(QStringLiteral("English (cont.)"))));
        QVERIFY(!second.contains(norm(QStringLiteral("Velmora International School"))));
        // Art stands alone: no name in the sub-header, its teacher still shown.
        QVERIFY(second.contains(norm(QStringLiteral("Ms. Huda"))));
        QVERIFY(second.contains(norm(QStringLiteral("Clay model"))));
        QVERIFY(poppler_support::pageText(path, pages).contains(QStringLiteral("Notes:")));
        // The number of pages is taken from the file, so each footer is checked against the real
        // total and not against a fixed text.
        for (int p = 1; p <= pages; ++p)
            QCOMPARE(poppler_support::layoutRows(path, p).last(),
                     QStringList{QString::number(p) + QLatin1Char('/') + QString::number(pages)});
        QVERIFY(!poppler_support::renderFirstPage(path, hometest::artifactsDir(), QStringLiteral("buzz_grouped")).isEmpty());
    }

    void threePartsEachOnANewPage()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools(), "poppler-utils");
        // 20 columns of cost 1.0: three parts at full capacity.
        const WeeklyBuzzReport report = buzzpdf_test::grouped(19, 20);
        // 19 English columns and Art make the 20.
        QCOMPARE(buzz_pagination::paginateColumns(report).size(), 3);
        const weekly_buzz_pdf::Result result = weekly_buzz_pdf::build(report);
        QVERIFY2(result.ok(), qPrintable(result.error));
        const QString path = write(result, QStringLiteral("three.pdf"));
        // The texts are short enough for each part to fit on one page, so page p can be matched
        // with part p directly.
        QCOMPARE(poppler_support::pageCount(path), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString text = poppler_support::pageText(path, p);
            QVERIFY2(text.contains(buzzpdf_test::norm(QStringLiteral("Columns part %1 of 3").arg(p))), qPrintable(text));
            // Comparing with a condition checks both directions at once: the banner has to be on
            // page 1 and missing from pages 2 and 3, and the notes have to be on page 3 and
            // missing before it.
            QCOMPARE(text.contains(QStringLiteral("Velmora")), p == 1);
            QCOMPARE(text.contains(QStringLiteral("Notes:")), p == 3);
        }
        QCOMPARE(poppler_support::layoutRows(path, 2).last(), QStringList{QStringLiteral("2/3")});
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// it; without that include its meta-object is undefined and the test does not link.
VELMORA_TEST_MAIN(TestBuzzPdf)
#include "tst_buzzpdf.moc"
