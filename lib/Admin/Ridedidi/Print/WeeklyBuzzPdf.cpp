/*
 * Draws the weekly activity grid as an A4 landscape PDF, with a school banner, a title, one row
 * per printed day and a footer of notes. recipe loads the fonts and the logo into a cache shared
 * by the whole run, then copies what it needs into a closure, so the painting itself no longer
 * touches the cache. When the recipe runs, paper splits the columns into parts, starts a page for
 * each, fits and measures the part, and adds its blocks from top to bottom. build runs the recipe
 * at once and turns its outcome into a Result. The naming and saving helpers stand apart from the
 * drawing.
 */
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"

#include "Admin/Ridedidi/Print/BuzzPagination.h"
#include "Admin/Ridedidi/Print/PrintoutTexts.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Pdf/PdfKit.h"
#include "UI/Theme/BidiText.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <optional>

namespace weekly_buzz_pdf {

namespace weekly_buzz_layout {

const QColor kMuted(0x61, 0x61, 0x61);
const QColor kTitle(0x1F, 0x4E, 0x79);
const QColor kMissing(0x9E, 0x9E, 0x9E);
const QColor kNotesBackground(0xFD, 0xF6, 0xE3);
const QColor kNotesLine(0x99, 0x99, 0x99);

constexpr qreal kCornerHeight = 34;
// Rounding room between the measured layout and the painted one.
constexpr qreal kRoomSlack = 2;

// Read once per run; a failed read leaves its slot empty for the next build.
struct AssetCache {
    std::optional<QString> regular;
    std::optional<QString> bold;
    std::optional<QImage> logo;
    // Latin letters, digits' signs and the bullet the Naskh faces lack.
    std::optional<QString> latin;
    std::optional<QString> latinBold;
};

AssetCache& cache()
{
    static AssetCache assets;
    return assets;
}

// Returns the error text, so an empty string means the slot is filled. A slot already filled
// returns at once without loading the font again.
QString ensureFont(std::optional<QString>& slot, const QString& assetName)
{
    if (slot)
        return {};
    const pdfkit::FontLoad load = pdfkit::loadFont(assetName);
    if (!load.ok())
        return load.error;
    slot = load.family;
    return {};
}

// The Naskh faces and the logo, then the Latin fallback faces.
QString ensureAssetsLoaded()
{
    // The first failure stops the sequence and goes back to the caller. What loaded before it
    // stays in the cache: if the bold Naskh face fails, the next call skips the regular one and
    // tries the bold one again. recipe reads all five slots without a test, so each must be filled
    // before this returns an empty string.
    AssetCache& assets = cache();
    if (QString error = ensureFont(assets.regular, QStringLiteral("assets/fonts/NotoNaskhArabic-Regular.ttf")); !error.isEmpty())
        return error;
    if (QString error = ensureFont(assets.bold, QStringLiteral("assets/fonts/NotoNaskhArabic-Bold.ttf")); !error.isEmpty())
        return error;
    if (!assets.logo) {
        const pdfkit::ImageLoad load = pdfkit::loadImage(QStringLiteral("assets/images/icon.png"));
        if (!load.ok())
            return load.error;
        assets.logo = load.image;
    }
    if (QString error = ensureFont(assets.latin, QStringLiteral("assets/fonts/NotoSans-Regular.ttf")); !error.isEmpty())
        return error;
    return ensureFont(assets.latinBold, QStringLiteral("assets/fonts/NotoSans-Bold.ttf"));
}

// The Naskh faces lead for Arabic texts. Latin texts take their glyphs from
// Noto Sans either way; led by it they also take its tighter line height,
// so the English notes and headings keep to their share of the page.
struct Faces {
    pdfkit::TextStyle regular;
    pdfkit::TextStyle bold;
    pdfkit::TextStyle latinRegular;
    pdfkit::TextStyle latinBold;

    // Latin-led style whatever the script, for the fixed English texts and the day cells, and as
    // styleFor's answer for text without Arabic letters. The face is copied before size and colour
    // are set, so the shared one stays unchanged.
    pdfkit::TextStyle style(qreal size, bool strong, const QColor& colour = Qt::black) const
    {
        pdfkit::TextStyle result = strong ? latinBold : latinRegular;
        result.size = size;
        result.colour = colour;
        return result;
    }
    pdfkit::TextStyle styleFor(const QString& text, qreal size, bool strong, const QColor& colour = Qt::black) const
    {
        if (!isArabicText(text))
            return style(size, strong, colour);
        pdfkit::TextStyle result = strong ? bold : regular;
        result.size = size;
        result.colour = colour;
        return result;
    }
};

struct Theme {
    QColor header;
    QColor headerText;
    QColor row;
    QColor dayText;
};

Theme themeOf(BuzzTheme theme)
{
    // Values are in the order of the fields: header, headerText, row, dayText. Every theme but
    // blue takes the second set, whose dark header colour needs white text in the strip and in the
    // day cells.
    if (theme == BuzzTheme::blue)
        return {QColor(0xDC, 0xE6, 0xF1), Qt::black, Qt::white, Qt::black};
    return {QColor(0x80, 0x64, 0xA2), Qt::white, QColor(0xED, 0xE3, 0xF5), Qt::white};
}

pdfkit::Direction directionFor(const QString& text)
{
    return isArabicText(text) ? pdfkit::Direction::RightToLeft : pdfkit::Direction::LeftToRight;
}

// Text in the direction its content asks for.
pdfkit::NodePtr directedText(const QString& text, const pdfkit::TextStyle& style, Qt::Alignment align)
{
    return pdfkit::text(text, style, align, directionFor(text));
}

pdfkit::BoxStyle padded(qreal horizontal, qreal vertical)
{
    pdfkit::BoxStyle look;
    look.padding = QMarginsF(horizontal, vertical, horizontal, vertical);
    look.contentAlign = Qt::AlignVCenter;
    return look;
}

// Centred whatever the base direction.
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
// Without AlignAbsolute Qt swaps left and right in right-to-left paragraphs, and an Arabic
// activity aligned right would land on the left.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute;

pdfkit::NodePtr schoolBanner(const Faces& faces, const QImage& logo, const QString& schoolName)
{
    pdfkit::BoxStyle frame;
    frame.padding = QMarginsF(2, 2, 2, 2);
    frame.background = QColor(Qt::white);
    frame.radius = 6;
    frame.width = 34;
    frame.height = 34;
    const pdfkit::NodePtr logoBox = pdfkit::box(pdfkit::image(logo, QSizeF(30, 30), pdfkit::Fit::Cover, 6), frame);
    // An empty name still needs an item in the flexible middle: it takes up the width that keeps
    // the logo and the balancing box at opposite edges.
    const pdfkit::NodePtr name = schoolName.isEmpty() ? pdfkit::space(0, 0)
                                                       : directedText(schoolName, faces.styleFor(schoolName, 13, true), kCentre);
    // Right to left: the logo at the right edge, an empty box balancing it.
    return pdfkit::row({pdfkit::fixed(logoBox, 34), pdfkit::flex(name, 1), pdfkit::fixed(pdfkit::space(38, 0), 38)}, 0,
                       pdfkit::Cross::Centre, Qt::RightToLeft);
}

pdfkit::NodePtr titleLine(const Faces& faces, const WeeklyBuzzReport& report)
{
    QList<pdfkit::RowItem> items{pdfkit::natural(directedText(report.title, faces.styleFor(report.title, 13, true, kTitle), kLeft))};
    // The period is left out when empty, so no 12-point gap trails the title and pulls it off
    // centre.
    if (!report.periodLabel.isEmpty())
        items << pdfkit::natural(directedText(report.periodLabel, faces.styleFor(report.periodLabel, 10, false), kLeft));
    const pdfkit::NodePtr line = pdfkit::row(items, 12, pdfkit::Cross::Centre, Qt::LeftToRight);
    return pdfkit::row({pdfkit::flex(pdfkit::space(0, 0), 1), pdfkit::natural(line), pdfkit::flex(pdfkit::space(0, 0), 1)}, 0,
                       pdfkit::Cross::Centre, Qt::LeftToRight);
}

pdfkit::NodePtr headerBlock(const Faces& faces, const QImage& logo, const WeeklyBuzzReport& report)
{
    // The closing gap belongs to the block, so paper counts it when it measures the header.
    return pdfkit::column({schoolBanner(faces, logo, report.schoolName), pdfkit::gap(2), titleLine(faces, report), pdfkit::gap(6)},
                          0, pdfkit::Cross::Stretch, Qt::RightToLeft);
}

// The sizes one part is drawn with.
struct Grid {
    const Faces* faces = nullptr;
    Theme theme;
    double headerFont = 0;
    double cellFont = 0;
    double minRowHeight = 0;
};

pdfkit::NodePtr headerCell(const Grid& grid, const QString& text)
{
    return pdfkit::box(directedText(text, grid.faces->styleFor(text, grid.headerFont, true, grid.theme.headerText), kCentre),
                       padded(4, 6));
}

pdfkit::NodePtr subjectSubHeaderCell(const Grid& grid, const QString& name, const QString& teacher)
{
    // An empty name or teacher is left out instead of taking a blank line's height, so a column
    // without a teacher shows its name alone. The teacher is set one point smaller and not bold.
    QList<pdfkit::NodePtr> lines;
    if (!name.isEmpty())
        lines << directedText(name, grid.faces->styleFor(name, grid.headerFont, true, grid.theme.headerText), kCentre);
    if (!teacher.isEmpty())
        lines << directedText(teacher, grid.faces->styleFor(teacher, grid.headerFont - 1, false, grid.theme.headerText), kCentre);
    return pdfkit::box(pdfkit::column(lines, 0, pdfkit::Cross::Stretch, Qt::LeftToRight), padded(4, 4));
}

// The diagonal corner of a grouped grid: "Subjects" over the columns, "Days"
// over the day column.
pdfkit::NodePtr cornerCell(const Grid& grid)
{
    // Taken now and captured by value, because the painter callback runs later, when the Grid that
    // gridOf built is gone.
    const QFont font = grid.faces->style(grid.headerFont - 1, true).font();
    return pdfkit::custom([](const pdfkit::Env&, qreal) { return kCornerHeight; },
                          [font](QPainter& painter, const pdfkit::Env& env, const QRectF& box) {
                              painter.setClipRect(box);
                              QPen pen(kMuted);
                              pen.setWidthF(0.6);
                              painter.setPen(pen);
                              painter.drawLine(box.topLeft(), box.bottomRight());
                              painter.setFont(font);
                              painter.setPen(Qt::black);
                              // Measured on the device being painted, so the advance is in the
                              // painter's own units. QFontMetricsF wants a non-const device, hence
                              // the cast.
                              const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(env.device));
                              const QString subjects = QStringLiteral("Subjects");
                              const QString days = QStringLiteral("Days");
                              // drawText takes the left end of the baseline, so the word's width
                              // is subtracted to end it 3 from the right edge: with the edge at
                              // 100 and an advance of 40 it starts at 57. Adding the ascent puts
                              // the top of the letters about 4 below the cell's top.
                              painter.drawText(QPointF(box.right() - 3 - metrics.horizontalAdvance(subjects),
                                                       box.top() + 4 + metrics.ascent()),
                                               subjects);
                              painter.drawText(QPointF(box.left() + 4, box.bottom() - 3 - metrics.descent()), days);
                          });
}

pdfkit::NodePtr dayCell(const Grid& grid, const QString& name, const QString& date)
{
    QList<pdfkit::NodePtr> lines{pdfkit::text(name, grid.faces->style(grid.headerFont, true, grid.theme.dayText), kCentre)};
    if (!date.trimmed().isEmpty())
        lines << pdfkit::text(date.trimmed(), grid.faces->style(grid.headerFont - 1.5, true, grid.theme.dayText), kCentre);
    // The day cell is the one cell of its row that carries the fitted minimum height; the activity
    // cells set none of their own.
    pdfkit::BoxStyle look = padded(4, 4);
    look.minHeight = grid.minRowHeight;
    return pdfkit::box(pdfkit::column(lines, 0, pdfkit::Cross::Stretch, Qt::LeftToRight), look);
}

pdfkit::NodePtr activityCell(const Grid& grid, const QString& activity)
{
    pdfkit::BoxStyle look;
    look.padding = QMarginsF(6, 4, 6, 4);
    if (activity.isEmpty())
        return pdfkit::box(pdfkit::text(QStringLiteral("-"), grid.faces->style(grid.cellFont, true, kMissing), kLeft,
                                        pdfkit::Direction::LeftToRight),
                           look);
    const bool arabic = isArabicText(activity);
    return pdfkit::box(pdfkit::text(activity, grid.faces->styleFor(activity, grid.cellFont, true), arabic ? kRight : kLeft,
                                    arabic ? pdfkit::Direction::RightToLeft : pdfkit::Direction::LeftToRight),
                       look);
}

// The first non-empty teacher of the column, on any day.
QString teacherOf(const WeeklyBuzzReport& report, const QString& column)
{
    for (const BuzzCell& row : report.rows)
        if (row.column == column && !row.teacherName.isEmpty())
            return row.teacherName;
    return {};
}

// A column no group of two or more columns holds.
bool isStandalone(const WeeklyBuzzReport& report, const QString& column)
{
    for (const SubjectGroup& group : report.groups)
        if (group.columns.size() >= 2 && group.columns.contains(column))
            return false;
    return true;
}

// One part's grid: the header strip above the table of day rows.
struct GridBlocks {
    pdfkit::NodePtr strip;
    pdfkit::Table table;
};

// Fonts, shares and row height from fit are built into the nodes here, so a changed fit needs a
// new call. part supplies the group titles and sizes, fit the flat list of columns and their
// shares; the two must agree in order.
GridBlocks gridOf(const Faces& faces, const WeeklyBuzzReport& report, const buzz_pagination::Part& part, bool grouped,
                  const buzz_pagination::PartFit& fit)
{
    Grid grid;
    grid.faces = &faces;
    grid.theme = themeOf(report.theme);
    grid.headerFont = fit.headerFont;
    grid.cellFont = fit.cellFont;
    grid.minRowHeight = fit.minRowHeight;

    QStringList teachers;
    for (const QString& column : fit.columns)
        teachers << teacherOf(report, column);

    // Header strip: the same shares as the table below.
    QList<pdfkit::RowItem> strip{pdfkit::flex(grouped ? cornerCell(grid) : headerCell(grid, QStringLiteral("Day")),
                                              buzz_pagination::kDayFlex)};
    if (grouped) {
        // c runs on across the groups and is not reset, because fit.flexes is one flat list. With
        // groups of two and one columns and shares 3, 2 and 4, the first title spans 5 and the
        // second 4, matching the table columns below.
        int c = 0;
        for (const SubjectGroup& group : part) {
            int share = 0;
            for (int i = 0; i < group.columns.size(); ++i)
                share += fit.flexes[c++];
            strip << pdfkit::flex(headerCell(grid, group.title), share);
        }
    } else {
        for (int c = 0; c < fit.columns.size(); ++c)
            strip << pdfkit::flex(subjectSubHeaderCell(grid, fit.columns[c], teachers[c]), fit.flexes[c]);
    }
    pdfkit::BoxStyle stripLook;
    stripLook.background = grid.theme.header;
    GridBlocks blocks;
    blocks.strip = pdfkit::box(pdfkit::row(strip, 0, pdfkit::Cross::Centre, Qt::LeftToRight), stripLook);

    pdfkit::Table table;
    table.direction = Qt::LeftToRight;
    table.lineWidth = 0.6;
    table.lineColour = Qt::black;
    table.insets = QMarginsF();
    table.repeatHeading = false;
    // The day column comes first with the same kDayFlex as in the strip; unequal shares would put
    // the headings out of line with their columns.
    table.columns << pdfkit::TableColumn::flexible(buzz_pagination::kDayFlex);
    for (const int flex : fit.flexes)
        table.columns << pdfkit::TableColumn::flexible(flex);

    if (grouped) {
        pdfkit::TableRow sub;
        sub.background = grid.theme.header;
        sub.cells << pdfkit::TableCell{headerCell(grid, QString()), std::nullopt, Qt::AlignVCenter};
        for (int c = 0; c < fit.columns.size(); ++c) {
            // A standalone column already has a heading in the strip above, so only its teacher is
            // printed here. In a group of Reading and Writing, both names appear under the group's
            // title.
            const QString name = isStandalone(report, fit.columns[c]) ? QString() : fit.columns[c];
            sub.cells << pdfkit::TableCell{subjectSubHeaderCell(grid, name, teachers[c]), std::nullopt, Qt::AlignVCenter};
        }
        table.rows << sub;
    }
    for (const weekly_buzz::PrintedDay& day : weekly_buzz::printedDays()) {
        pdfkit::TableRow line;
        line.background = grid.theme.row;
        // Without dates, or without one for this day, the string stays empty and dayCell prints
        // the name alone.
        const QString date = report.dayDates ? report.dayDates->value(day.key) : QString();
        line.cells << pdfkit::TableCell{dayCell(grid, day.name, date), grid.theme.header, Qt::AlignVCenter};
        for (const QString& column : fit.columns)
            line.cells << pdfkit::TableCell{activityCell(grid, report.activityFor(column, day.key)), std::nullopt,
                                            Qt::AlignVCenter};
        table.rows << line;
    }
    blocks.table = table;
    return blocks;
}

pdfkit::NodePtr bulletLine(const Faces& faces, const QString& text)
{
    const pdfkit::TextStyle look = faces.style(6.2, false);
    pdfkit::BoxStyle below;
    below.padding = QMarginsF(0, 0, 0, 1.5);
    // Bullet and text are separate items, so a wrapped line continues under the text and not under
    // the bullet.
    return pdfkit::box(pdfkit::row({pdfkit::natural(pdfkit::text(QStringLiteral("•  "), look, kLeft, pdfkit::Direction::LeftToRight)),
                                    pdfkit::flex(pdfkit::text(text, look, kLeft, pdfkit::Direction::LeftToRight), 1)},
                                   0, pdfkit::Cross::Start, Qt::LeftToRight),
                       below);
}

// A rule down the full height of whatever stands beside it.
pdfkit::NodePtr verticalRule(qreal width, const QColor& colour)
{
    // Measuring as 0 keeps the rule from adding to the row's height. It fills whatever box it is
    // given, so it needs a row that stretches its items.
    return pdfkit::custom([](const pdfkit::Env&, qreal) { return 0.0; },
                          [colour](QPainter& painter, const pdfkit::Env&, const QRectF& box) { painter.fillRect(box, colour); },
                          width);
}

pdfkit::NodePtr notesFooter(const Faces& faces)
{
    const QStringList notes{
        QStringLiteral("Homework schedule will be delivered to parents on each Thursday. And will be returned back to the "
                       "teachers at the specific date mentioned above for each subject."),
        QStringLiteral("Please, regard the worksheets that may be attached to the homework timetable."),
        QStringLiteral("Check your child's diary for extra tasks and general communication from teachers/school."),
        QStringLiteral("Students should read daily in English for 10-15 minutes. Students are encouraged to do their "
                       "assignments and H.W independently."),
        QStringLiteral("Check your child's Macmillan workbook (English, Mathematics) for daily homework.")};
    const QStringList reminders{
        QStringLiteral("Children should be at school no later than 8:30 am."),
        QStringLiteral("Children should be in full school uniform."),
        QStringLiteral("During holidays, refer to the homeroom teacher to get more information about the homework.")};

    QList<pdfkit::NodePtr> left{pdfkit::text(QStringLiteral("Notes:"), faces.style(6.7, true), kLeft, pdfkit::Direction::LeftToRight),
                                pdfkit::gap(2)};
    for (const QString& line : notes)
        left << bulletLine(faces, line);
    QList<pdfkit::NodePtr> right{
        pdfkit::text(QStringLiteral("Reminders:"), faces.style(6.7, true, kTitle), kLeft, pdfkit::Direction::LeftToRight),
        pdfkit::gap(2)};
    for (const QString& line : reminders)
        right << bulletLine(faces, line);
    right << pdfkit::gap(2)
          << pdfkit::text(QStringLiteral("No chocolate, cakes, popcorn, crisps or sweets in student's lunchbox. Please, send "
                                         "only healthy snacks."),
                          faces.style(6.2, false), kLeft, pdfkit::Direction::LeftToRight);

    pdfkit::BoxStyle half;
    half.padding = QMarginsF(5, 3, 5, 3);
    // The rule takes its 0.7 from the left half's width. Both this row and the outer one stretch
    // their items, so the rule reaches the bottom even when the reminders are the longer side.
    const pdfkit::NodePtr leftHalf = pdfkit::row(
        {pdfkit::flex(pdfkit::box(pdfkit::column(left, 0, pdfkit::Cross::Stretch, Qt::LeftToRight), half), 1),
         pdfkit::fixed(verticalRule(0.7, kNotesLine), 0.7)},
        0, pdfkit::Cross::Stretch, Qt::LeftToRight);
    const pdfkit::NodePtr rightHalf = pdfkit::box(pdfkit::column(right, 0, pdfkit::Cross::Stretch, Qt::LeftToRight), half);

    pdfkit::BoxStyle frame;
    frame.background = kNotesBackground;
    frame.borderWidth = 0.7;
    frame.borderColour = kNotesLine;
    return pdfkit::box(pdfkit::row({pdfkit::flex(leftHalf, 1), pdfkit::flex(rightHalf, 1)}, 0, pdfkit::Cross::Stretch,
                                   Qt::LeftToRight),
                       frame);
}

QString cleanedLabel(const QString& label)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    static const QRegularExpression reserved(QStringLiteral(R"([\\/:*?"<>|])"));
    // Reserved characters go before blanks are joined, so the gaps they leave merge into one
    // underscore: "a / b" loses its slash and becomes "a_b". The label "Week 3: 1/2" turns into
    // "Week_3_12".
    QString text = label.trimmed();
    text.remove(reserved);
    text.replace(blanks, QStringLiteral("_"));
    return text;
}

// The whole grid, laid out and painted (on any thread).
pdfkit::PdfResult paper(const Faces& faces, const QImage& logo, const WeeklyBuzzReport& report)
{

    const QList<buzz_pagination::Part> parts = buzz_pagination::paginateColumns(report);
    const int n = int(parts.size());
    const bool grouped = report.isGrouped();

    pdfkit::Document doc({QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 14, 20, 14)});
    pdfkit::Footer footer;  // "n / N", centred
    footer.style = faces.style(8, false, kMuted);
    doc.setFooter(footer);

    // Measured on a device like the document's (72 dots per inch).
    QByteArray scratch;
    // The writer needs an open device, and this one is kept in memory; it serves for measuring and
    // no page is painted on it here. The order of declaration matters: the writer is destroyed
    // before the buffer it writes to, and the buffer before its bytes.
    QBuffer sink(&scratch);
    sink.open(QIODevice::WriteOnly);
    QPdfWriter measure(&sink);
    measure.setResolution(72);
    const pdfkit::Env env{&measure};
    const qreal width = doc.contentRect().width();
    const pdfkit::NodePtr header = headerBlock(faces, logo, report);
    const pdfkit::NodePtr notes = notesFooter(faces);
    const qreal pageRoom = doc.contentRect().height() - pdfkit::lineHeight(env, footer.style) - footer.gap;

    for (int i = 0; i < n; ++i) {
        const bool first = i == 0;
        const bool last = i == n - 1;
        if (i > 0)
            doc.pageBreak();
        // Sums what shares the page with the grid. Each amount must match what is added to the
        // document, down to the 2 after the part label and the 8 before the notes, or the rows are
        // fitted to the wrong height.
        qreal used = 0;
        if (n > 1) {
            const pdfkit::NodePtr label = pdfkit::text(QStringLiteral("Columns part %1 of %2").arg(i + 1).arg(n),
                                                       faces.style(8, false, kMuted), kLeft, pdfkit::Direction::LeftToRight);
            doc.add(label);
            doc.add(pdfkit::gap(2));
            used += label->height(env, width) + 2;
        }
        if (first) {
            doc.add(header);
            used += header->height(env, width);
        }
        if (last)
            used += 8 + notes->height(env, width);

        // The free height of the fitting assumes the heading, strip and notes
        // of its own layout; where ours come out taller, the rows get what is
        // really left so the part keeps to its page.
        buzz_pagination::PartFit fit = buzz_pagination::fitPart(report, parts[i], grouped, first, last);
        GridBlocks blocks = gridOf(faces, report, parts[i], grouped, fit);
        qreal frame = blocks.strip->height(env, width);
        // In a grouped grid the table's first row holds the column names, so it counts as frame
        // and not as room for the day rows.
        if (grouped)
            frame += blocks.table.rowHeight(env, blocks.table.rows.first(), blocks.table.columnWidths(width));
        const qreal room = pageRoom - used - frame - kRoomSlack;
        // With 540 for the page, 150 used, a frame of 60 and the slack of 2, room is 328. A fit
        // that assumed 350 is done again with 328 and the grid rebuilt with its sizes; a fit that
        // assumed 328 or less stands. The second result is not measured again.
        if (room < fit.freeHeight) {
            fit = buzz_pagination::fitPart(report, parts[i], grouped, first, last, room);
            blocks = gridOf(faces, report, parts[i], grouped, fit);
        }
        doc.add(blocks.strip);
        doc.add(blocks.table);
        if (last) {
            doc.add(pdfkit::gap(8));
            doc.add(notes);
        }
    }

    return doc.render();
}

} // namespace weekly_buzz_layout

// One character from U+0600 to U+06FF or U+0750 to U+077F is enough, so an English sentence with a
// single Arabic word or digit counts as Arabic and is set right to left. Empty text does not
// count, nor do the presentation forms from U+FB50 on.
bool isArabicText(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F))
            return true;
    }
    return false;
}

pdfkit::Recipe recipe(const WeeklyBuzzReport& report)
{
    using namespace weekly_buzz_layout;
    // A failed load gives a recipe with no work in it, only the error text.
    if (const QString error = ensureAssetsLoaded(); !error.isEmpty())
        return {{}, printout_texts::assetsFailureText(error)};
    const AssetCache& assets = cache();
    Faces faces;
    faces.regular.families = {*assets.regular, *assets.latin};
    faces.bold.families = {*assets.bold, *assets.latinBold};
    faces.bold.bold = true;
    faces.latinRegular.families = {*assets.latin, *assets.regular};
    faces.latinBold.families = {*assets.latinBold, *assets.bold};
    faces.latinBold.bold = true;
    const QImage logo = *assets.logo;
    // Captured by value: the work may run on another thread, after report and the locals here are
    // gone.
    return {[faces, logo, report] { return paper(faces, logo, report); }, {}};
}

Result build(const WeeklyBuzzReport& report)
{
    const pdfkit::PdfResult pdf = recipe(report).run();
    // A failure without a text of its own gets a general message, so a caller can show the error
    // as it is.
    if (!pdf.ok())
        return {{}, pdf.error.isEmpty() ? QStringLiteral("تعذر إنشاء المستند") : pdf.error, 0};
    return {pdf.pdf, {}, pdf.pageCount};
}

QString printFileName()
{
    return QStringLiteral("Weekly_Buzz.pdf");
}

// The label passes through cleanedLabel, so "Week 3" gives "Weekly_Buzz_Week_3.pdf".
QString showFileName(const QString& periodLabel)
{
    return QStringLiteral("Weekly_Buzz_") + weekly_buzz_layout::cleanedLabel(periodLabel) + QStringLiteral(".pdf");
}

SaveResult saveToTemporaryFolder(const QByteArray& pdf, const QString& fileName)
{
    const QString safe = downloadnaming::safeFileName(fileName);
    // An empty result means no usable name was left, and nothing is saved. The rejected name is
    // isolated as left to right so that it keeps its order inside the Arabic sentence.
    if (safe.isEmpty())
        return {{}, QStringLiteral("اسم الملف غير صالح: ") + bidi::isolateLtr(fileName)};
    return pdfkit::savePrintout(pdf, safe);
}

} // namespace weekly_buzz_pdf
