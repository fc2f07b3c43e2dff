/*
 * Lays out one student's weekly evaluation as a PDF and names the resulting file. recipe() gathers
 * what the pages need, namely faces, logo, school name and a copy of the report, and wraps them in
 * a callable that runs paper(). paper() stacks the heading, the red bar, one sectionBlock() per
 * section and the closing lines, then renders them. build() runs that recipe on the spot and turns
 * its outcome into a Result. The faces and logo are shared through reportFontsCache, which
 * loadReportFonts() fills only after every asset has loaded.
 */
#include "Admin/Ridedidi/Print/ReportPdf.h"

#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Admin/Ridedidi/Print/ReportText.h"
#include "Services/AppServices.h"
#include "Services/Pdf/PdfKit.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace report_pdf {

namespace report_layout {

const QColor kHeaderBar(0xC0, 0x50, 0x4D);
const QColor kSectionTitle(0x1F, 0x4E, 0x79);
const QColor kSectionTeacher(0x61, 0x61, 0x61);

constexpr qreal kMargin = 24;
constexpr qreal kLogoSide = 45;
constexpr qreal kLogoPadding = 6;
// Height allowed per table row when the comment box beside a table is sized; see sectionBlock().
constexpr qreal kCommentRowHeight = 24;

// Filled by the first load that succeeds; kept for the rest of the run.
std::shared_ptr<const ReportFonts> reportFontsCache;

// Base styles that carry faces but no size of their own choosing; sized() makes the variant each
// text uses.
struct Styles {
    pdfkit::TextStyle regular;
    pdfkit::TextStyle bold;
    pdfkit::TextStyle symbols;
};

// The families are listed in order of preference, so a letter the Arabic face lacks is looked for
// in the Latin face and then among the symbols.
Styles stylesOf(const ReportFonts& fonts)
{
    Styles styles;
    styles.regular.families = {fonts.regular, fonts.latin, fonts.symbols};
    styles.bold.families = {fonts.bold, fonts.latinBold, fonts.symbols};
    // The bold Arabic face has the same family name as the regular one, so the name alone would
    // not select it; the weight has to be asked for too.
    styles.bold.bold = true;
    styles.symbols.families = {fonts.symbols};
    return styles;
}

// Works on a copy, so one base style can serve many sizes and colours without any of them
// affecting the others.
pdfkit::TextStyle sized(pdfkit::TextStyle style, qreal size, const QColor& colour = Qt::black)
{
    style.size = size;
    style.colour = colour;
    return style;
}

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute;

// The document's own texts (labels, titles, criteria) run left to right
// with the Latin face first; Arabic letters in them come from the Arabic face.
pdfkit::NodePtr plain(const QString& text, const pdfkit::TextStyle& style, Qt::Alignment align = kLeft)
{
    return pdfkit::text(text, report_text::latinFirst(style), align, pdfkit::Direction::LeftToRight);
}

pdfkit::NodePtr heading(const Styles& styles, const QImage& logo, const QString& schoolName)
{
    pdfkit::BoxStyle frame;
    frame.padding = QMarginsF(kLogoPadding, kLogoPadding, kLogoPadding, kLogoPadding);
    frame.background = QColor(Qt::white);
    frame.radius = 6;
    // The logo with its padding on both sides: 45 + 2 * 6 = 57. The empty box at the other end of
    // the row uses the same value, so the two must change together.
    const qreal side = kLogoSide + 2 * kLogoPadding;
    const pdfkit::NodePtr logoBox =
        pdfkit::box(pdfkit::image(logo, QSizeF(kLogoSide, kLogoSide), pdfkit::Fit::Cover), frame);
    const pdfkit::NodePtr name = pdfkit::column(
        {pdfkit::gap(2), plain(schoolName, sized(styles.regular, 9), Qt::AlignHCenter)}, 0,
        pdfkit::Cross::Stretch, Qt::LeftToRight);
    // The empty box as wide as the logo keeps the name in the page's middle.
    return pdfkit::row({pdfkit::fixed(logoBox, side), pdfkit::flex(name, 1), pdfkit::fixed(pdfkit::space(side, 0), side)}, 0,
                       pdfkit::Cross::Centre, Qt::LeftToRight);
}

pdfkit::NodePtr headerBar(const Styles& styles, const StudentWeeklyReport& report)
{
    const pdfkit::TextStyle field = sized(styles.bold, 11, Qt::white);
    pdfkit::BoxStyle look;
    look.padding = QMarginsF(10, 8, 10, 8);
    look.background = kHeaderBar;
    using report_text::labeledValue;
    // The shares 2, 1 and 1 give the student's name half of the width inside the padding, and the
    // week and class a quarter each.
    return pdfkit::box(pdfkit::row({pdfkit::flex(labeledValue(QStringLiteral("Student Name: "), field, report.studentName()), 2),
                                    pdfkit::flex(labeledValue(QStringLiteral("Week: "), field, report.week()), 1),
                                    pdfkit::flex(labeledValue(QStringLiteral("Class: "), field, report.className()), 1)},
                                   0, pdfkit::Cross::Centre, Qt::LeftToRight),
                       look);
}

pdfkit::TableCell textCell(const Styles& styles, const QString& text, Qt::Alignment align)
{
    pdfkit::BoxStyle padding;
    padding.padding = QMarginsF(4, 5, 4, 5);
    return {pdfkit::box(plain(text, sized(styles.bold, 9), align), padding), std::nullopt, Qt::AlignVCenter};
}

// Draws one rating cell. A cell that is not ticked holds a blank of fixed size instead of a mark.
pdfkit::TableCell markCell(const Styles& styles, bool ticked)
{
    pdfkit::BoxStyle padding;
    padding.padding = QMarginsF(4, 6, 4, 6);
    const pdfkit::NodePtr mark = ticked
        ? plain(QStringLiteral("\u2713"), sized(styles.symbols, 13), Qt::AlignHCenter)
        : pdfkit::space(10, 10);
    return {pdfkit::box(pdfkit::column({mark}, 0, pdfkit::Cross::Centre, Qt::LeftToRight), padding), std::nullopt,
            Qt::AlignVCenter};
}

// One row per criterion, with a tick under the level it was given. The order of the cells in each
// row has to follow the order of the headings, since nothing else links a tick to its column.
pdfkit::NodePtr sectionTable(const Styles& styles, const ReportSection& section)
{
    const SectionPalette palette = SectionPalette::of(section.theme);
    pdfkit::Table table;
    // Shares of the table's width, 6.2 in total: the criteria get about 42 percent and the widest
    // rating column, Needs Support, about 23.
    table.columns = {pdfkit::TableColumn::flexible(2.6), pdfkit::TableColumn::flexible(1.2),
                     pdfkit::TableColumn::flexible(1.0), pdfkit::TableColumn::flexible(1.4)};
    table.lineWidth = 0.5;
    table.lineColour = Qt::white;
    // The cells bring their own padding through textCell() and markCell(), so the table adds none.
    table.insets = QMarginsF(0, 0, 0, 0);
    table.direction = Qt::LeftToRight;

    pdfkit::TableRow head;
    head.background = palette.header;
    head.cells = {textCell(styles, QStringLiteral("Criteria"), kLeft),
                  textCell(styles, QStringLiteral("Excellent"), Qt::AlignHCenter),
                  textCell(styles, QStringLiteral("Good"), Qt::AlignHCenter),
                  textCell(styles, QStringLiteral("Needs Support"), Qt::AlignHCenter)};
    // Kept apart from the rows, so the striping below starts with the first criterion.
    table.heading = head;

    for (int i = 0; i < section.criteria.size(); ++i) {
        const ReportCriterion& criterion = section.criteria[i];
        pdfkit::TableRow row;
        // The palette counts rows from one while i counts from zero, so i = 0 is the first row and
        // takes oddRow, and i = 1 takes evenRow.
        row.background = i % 2 == 0 ? palette.oddRow : palette.evenRow;
        // The three comparisons exclude one another, so a row has one tick at most; a level that
        // matches none of them leaves all three cells blank.
        row.cells = {textCell(styles, criterion.label, kLeft), markCell(styles, criterion.level == RatingLevel::excellent),
                     markCell(styles, criterion.level == RatingLevel::good),
                     markCell(styles, criterion.level == RatingLevel::needsSupport)};
        table.rows << row;
    }
    return pdfkit::tableNode(std::move(table));
}

// Puts the section's title and table on the left and its comment box on the right.
pdfkit::NodePtr sectionBlock(const Styles& styles, const StudentWeeklyReport& report, const ReportSection& section)
{
    QList<pdfkit::RowItem> title{pdfkit::flex(plain(section.title, sized(styles.bold, 12, kSectionTitle)), 1)};
    const QString teacher = section.teacherName.value_or(QString()).trimmed();
    // Names the teacher beside the title only when the report has several. With a single teacher,
    // paper() prints the name once below the sections instead.
    if (report.hasMultipleTeachers() && !teacher.isEmpty())
        title << pdfkit::natural(
            report_text::labeledValue(QStringLiteral("Teacher: "), sized(styles.regular, 9, kSectionTeacher), teacher));
    const pdfkit::NodePtr titleRow = pdfkit::row(title, 0, pdfkit::Cross::End, Qt::LeftToRight);
    const pdfkit::NodePtr tablePart = pdfkit::column({titleRow, pdfkit::gap(4), sectionTable(styles, section)}, 0,
                                                     pdfkit::Cross::Stretch, Qt::LeftToRight);

    QList<pdfkit::NodePtr> comment{plain(QStringLiteral("Teacher comments:"), sized(styles.bold, 9)), pdfkit::gap(4)};
    const QString text = section.comment.value_or(QString()).trimmed();
    // The box and its label are drawn even without a comment; a comment of nothing but white space
    // counts as none.
    if (!text.isEmpty())
        comment << report_text::adaptiveText(text, sized(styles.regular, 9));
    pdfkit::BoxStyle look;
    look.padding = QMarginsF(6, 6, 6, 6);
    look.borderWidth = 0.6;
    look.borderColour = Qt::black;
    // One share for each criterion and one for the heading row, so the box keeps roughly in step
    // with the table: 5 criteria give (5 + 1) * 24 = 144. It is a minimum, which leaves a long
    // comment room to grow.
    look.minHeight = (section.criteria.size() + 1) * kCommentRowHeight;
    const pdfkit::NodePtr commentBox =
        pdfkit::box(pdfkit::column(comment, 0, pdfkit::Cross::Stretch, Qt::LeftToRight), look);

    // Three parts table to one part comment, with a gap of 10 between them. Aligning at the start
    // keeps both at the same top edge when their heights differ.
    return pdfkit::row({pdfkit::flex(tablePart, 3), pdfkit::fixed(pdfkit::space(10, 0), 10), pdfkit::flex(commentBox, 1)}, 0,
                       pdfkit::Cross::Start, Qt::LeftToRight);
}

// The whole document, laid out and painted (on any thread).
pdfkit::PdfResult paper(const ReportFonts& fonts, const QString& schoolName, const StudentWeeklyReport& report)
{
    const Styles styles = stylesOf(fonts);

    const bool multipleTeachers = report.hasMultipleTeachers();
    const std::optional<QString> teacher = report.singleTeacherName();

    pdfkit::Document doc({QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(kMargin, kMargin, kMargin, kMargin)});
    doc.add(heading(styles, fonts.logo, schoolName));
    doc.add(pdfkit::gap(8));
    doc.add(headerBar(styles, report));
    doc.add(pdfkit::gap(14));
    for (const ReportSection& section : report.sections()) {
        doc.add(sectionBlock(styles, report, section));
        // Also added after the last section, where it separates the blocks from the teacher and
        // coordinator lines.
        doc.add(pdfkit::gap(16));
    }
    const pdfkit::TextStyle line = sized(styles.regular, 11);
    // With several teachers the names already stand beside the section titles, so the closing line
    // appears only for a single known one.
    const bool teacherLine = !multipleTeachers && teacher.has_value();
    if (teacherLine)
        doc.add(report_text::labeledValue(QStringLiteral("Teacher: "), line, *teacher));
    if (report.hasCoordinator()) {
        // The gap is needed only between the two lines; without a teacher line the coordinator
        // follows the sections' own gap directly.
        if (teacherLine)
            doc.add(pdfkit::gap(4));
        doc.add(report_text::labeledValue(QStringLiteral("Pre School Coordinator: "), line, report.coordinatorName()));
    }

    return doc.render();
}

} // namespace report_layout

// Blue leaves the switch and shares the final return, so a value outside the listed themes also
// gets a usable palette and every path returns one.
SectionPalette SectionPalette::of(SectionTheme theme)
{
    switch (theme) {
    case SectionTheme::blue:
        break;
    case SectionTheme::green:
        return {QColor(0xA9, 0xD1, 0x8E), QColor(0xE2, 0xEF, 0xDA), QColor(0xD0, 0xE5, 0xC4)};
    case SectionTheme::orange:
        return {QColor(0xF4, 0xB1, 0x83), QColor(0xFC, 0xE4, 0xD6), QColor(0xF9, 0xD2, 0xB4)};
    }
    return {QColor(0x9D, 0xC3, 0xE6), QColor(0xDC, 0xE6, 0xF1), QColor(0xC9, 0xDA, 0xF1)};
}

// Fills a fresh ReportFonts and stores it only when all faces and the logo are there. The first
// failure returns early with the cache still empty, so the next call starts again from the first
// face.
FontsLoad loadReportFonts()
{
    using report_layout::reportFontsCache;
    if (reportFontsCache)
        return {reportFontsCache, {}};
    const auto failed = [](const QString& why) {
        return FontsLoad{nullptr, printout_texts::assetsFailureText(why)};
    };
    auto fonts = std::make_shared<ReportFonts>();
    // Pairs each file with the field that receives its family name. The pointers lead into the
    // object held by fonts, which stays alive throughout the loop.
    const std::pair<const char*, QString*> faces[] = {
        {"assets/fonts/NotoNaskhArabic-Regular.ttf", &fonts->regular},
        {"assets/fonts/NotoNaskhArabic-Bold.ttf", &fonts->bold},
        {"assets/fonts/NotoSansSymbols2-Regular.ttf", &fonts->symbols},
        {"assets/fonts/NotoSans-Regular.ttf", &fonts->latin},
        {"assets/fonts/NotoSans-Bold.ttf", &fonts->latinBold},
    };
    for (const auto& [asset, family] : faces) {
        const pdfkit::FontLoad load = pdfkit::loadFont(QString::fromLatin1(asset));
        if (!load.ok())
            return failed(load.error);
        *family = load.family;
    }
    const pdfkit::ImageLoad logo = pdfkit::loadImage(QStringLiteral("assets/images/icon.png"));
    if (!logo.ok())
        return failed(logo.error);
    fonts->logo = logo.image;
    // From here on the object is held as const, so documents being built can share it without one
    // changing it under another.
    reportFontsCache = std::move(fonts);
    return {reportFontsCache, {}};
}

bool reportFontsCached()
{
    return report_layout::reportFontsCache != nullptr;
}

// Does everything that depends on shared state now: the cache and the school name setting are read
// before the recipe is returned. The pages can then be built on another thread.
pdfkit::Recipe recipe(const StudentWeeklyReport& report)
{
    const FontsLoad load = loadReportFonts();
    // No callable comes with the error, so a caller has to check the recipe before relying on
    // pages.
    if (!load.ok())
        return {{}, load.error};
    const std::shared_ptr<const ReportFonts> fonts = load.fonts;
    const QString schoolName = appSettings().schoolFullNameEn;
    // Captured by value, so the callable does not depend on the caller's report staying alive, and
    // the shared pointer keeps the faces alive as long as it needs them.
    return {[fonts, schoolName, report] { return report_layout::paper(*fonts, schoolName, report); }, {}};
}

Result build(const StudentWeeklyReport& report)
{
    const pdfkit::PdfResult pdf = recipe(report).run();
    // Result::ok() looks at the error text, and callers show it, so a failure that came without
    // words gets a general one.
    if (!pdf.ok())
        return {{}, pdf.error.isEmpty() ? QStringLiteral("Failed to write the report") : pdf.error, 0};
    return {pdf.pdf, {}, pdf.pageCount};
}

// The signs are removed before the blanks are joined, so blanks on both sides of a removed sign
// become one underscore: "KG 1 / B" turns into "KG 1  B" and then "KG_1_B". A text made only of
// such signs ends up empty.
QString cleanNamePart(const QString& text)
{
    // Both patterns are static, so they are built on the first call and reused afterwards.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|])"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString part = text.trimmed();
    part.remove(unsafe);
    part.replace(blanks, QStringLiteral("_"));
    return part;
}

// Class "KG 1" and student "A B" give "KG_1_A_B_" followed by the date. The date is passed in, so
// the name depends on the arguments alone. An empty part still leaves its underscore.
QString printFileName(const StudentWeeklyReport& report, const QDate& today)
{
    return cleanNamePart(report.className()) + QLatin1Char('_') + cleanNamePart(report.studentName()) + QLatin1Char('_')
        + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

// Carries no date or class, so two reports of the same student get the same name. An empty student
// name gives "Weekly_Report_.pdf".
QString showFileName(const QString& studentName)
{
    return QStringLiteral("Weekly_Report_") + cleanNamePart(studentName) + QStringLiteral(".pdf");
}

} // namespace report_pdf
