/*
 * Lays out the grade report and turns it into PDF bytes, and makes a file name for it.
 * degreeReportRecipe gathers what the document needs from outside (fonts, logo, heading settings)
 * and returns either an error or a job holding its own copies. When run, the job calls paper,
 * which works out the class figures and adds the heading, exam names, figure boxes, band counts
 * and student table in printing order before rendering. buildDegreeReportPdf makes the recipe and
 * runs it at once, while buildReportFileName stands apart and uses only the filters, the selected
 * exams and the time.
 */
#include "Admin/Exam/DegreeReportPdf.h"

#include "Services/AppServices.h"
#include "Services/Pdf/PdfKit.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "utils/lookup_lists.h"

#include <QRegularExpression>

namespace degree_report_pdf {

namespace degree_report_layout {

const QColor kHeadingBackground(0x37, 0x47, 0x4F);
const QColor kZebra(0xF5, 0xF5, 0xF5);
const QColor kLine(0xBD, 0xBD, 0xBD);
const QColor kMissing(0x9E, 0x9E, 0x9E);
const QColor kPass(0x2E, 0x7D, 0x32);
const QColor kFail(0xC6, 0x28, 0x28);
const QColor kLogoFrame(0x90, 0xCA, 0xF9);
const QColor kSchoolTitle(0x0D, 0x47, 0xA1);
const QColor kReportTitle(0x15, 0x65, 0xC0);
const QColor kMuted(0x61, 0x61, 0x61);
const QColor kExamNames(0x42, 0x42, 0x42);

constexpr qreal kMargin = 24;
constexpr qreal kLogoSide = 38;
constexpr qreal kLogoInset = 3;

// The bundled faces of the document: regular is its base, bold its bold.
struct Faces {
    pdfkit::TextStyle regular;
    pdfkit::TextStyle bold;
};

pdfkit::TextStyle style(const Faces& faces, qreal size, bool bold = false, const QColor& colour = Qt::black)
{
    // Starts from a copy of the chosen face, so its font families stay and only size and colour
    // are replaced.
    pdfkit::TextStyle result = bold ? faces.bold : faces.regular;
    result.size = size;
    result.colour = colour;
    return result;
}

// Right-aligned whatever the text's own direction: the page runs right to left.
constexpr Qt::Alignment kStart = Qt::AlignRight | Qt::AlignAbsolute;
// AlignAbsolute keeps Qt from mirroring left and right in a right-to-left layout, so the end is
// the left edge of the page.
constexpr Qt::Alignment kEnd = Qt::AlignLeft | Qt::AlignAbsolute;

// title and subtitle: the heading lines as set.
pdfkit::NodePtr heading(const Faces& faces, const QImage& logo, const QDate& today, const QString& title,
                        const QString& subtitle)
{
    pdfkit::BoxStyle frame;
    frame.padding = QMarginsF(kLogoInset, kLogoInset, kLogoInset, kLogoInset);
    frame.borderWidth = 0.8;
    frame.borderColour = kLogoFrame;
    frame.radius = 6;
    frame.width = kLogoSide;
    frame.height = kLogoSide;
    // The picture gets what the padding leaves of the frame: 38 - 2 * 3 = 32 on each side.
    // Changing the side or the inset carries through.
    const qreal inner = kLogoSide - 2 * kLogoInset;
    const pdfkit::NodePtr logoBox = pdfkit::box(pdfkit::image(logo, QSizeF(inner, inner), pdfkit::Fit::Contain), frame);

    // Each heading line only when set and not blank; printed as set.
    QList<pdfkit::NodePtr> school;
    // Trimming is only for the test; a title with blanks around it is printed with them.
    if (!title.trimmed().isEmpty())
        school << pdfkit::text(title, style(faces, 12, true, kSchoolTitle), kStart);
    if (!subtitle.trimmed().isEmpty())
        school << pdfkit::text(subtitle, style(faces, 9, false, kMuted), kStart);

    // Month and day are padded to two digits, so 7 March 2025 prints as 2025/03/07.
    const QString date = QStringLiteral("%1/%2/%3")
                             .arg(today.year())
                             .arg(today.month(), 2, 10, QLatin1Char('0'))
                             .arg(today.day(), 2, 10, QLatin1Char('0'));
    const pdfkit::NodePtr report = pdfkit::column({pdfkit::text(QStringLiteral("تقرير الدرجات"), style(faces, 15, true, kReportTitle), kEnd),
                                                   pdfkit::text(date, style(faces, 9, false, kMuted), kEnd)},
                                                  0, pdfkit::Cross::End);

    // The logo and the gap have fixed widths and the report title its natural one; the school
    // lines take the rest. Their column stays in the row even when both lines are blank, so the
    // flexible place is kept.
    return pdfkit::row({pdfkit::fixed(logoBox, kLogoSide), pdfkit::fixed(pdfkit::space(10, 0), 10),
                        pdfkit::flex(pdfkit::column(school), 1), pdfkit::natural(report)},
                       0, pdfkit::Cross::Centre);
}

pdfkit::NodePtr statBox(const Faces& faces, const QString& caption, const QString& value)
{
    pdfkit::BoxStyle look;
    look.padding = QMarginsF(8, 8, 8, 8);
    look.background = kZebra;
    look.borderWidth = 0.5;
    look.borderColour = kLine;
    look.radius = 6;
    const pdfkit::NodePtr figure = pdfkit::box(
        pdfkit::column({pdfkit::text(value, style(faces, 14, true), Qt::AlignHCenter),
                        pdfkit::text(caption, style(faces, 9, false, kMuted), Qt::AlignHCenter)}),
        look);
    // The outer box only adds 3 on each side, which leaves 6 between neighbouring boxes, as the
    // row that holds them sets no spacing of its own.
    pdfkit::BoxStyle room;
    room.padding = QMarginsF(3, 0, 3, 0);
    return pdfkit::box(figure, room);
}

// Builds one column each for number and name, one for every exam, then four for total, percentage,
// band and verdict: 9 columns for 3 exams. Columns, heading cells and row cells are filled by
// separate code, so a column added to one must be added to all three at the same place.
pdfkit::Table table(const Faces& faces, const QList<StudentExam>& exams,
                    const QList<grade_report::StudentAggregate>& rows, double threshold)
{
    using grade_report::fmt;
    pdfkit::Table result;
    result.lineWidth = 0.5;
    result.lineColour = kLine;
    result.insets = QMarginsF(4, 5, 4, 5);
    result.direction = Qt::RightToLeft;

    // The number column is fixed and the others carry weights. With 3 exams these add up to 3 + 3
    // * 1.3 + 5.1 = 12, of which the name has 3; every further exam adds 1.3 and so narrows the
    // name's share.
    result.columns << pdfkit::TableColumn::fixedWidth(24) << pdfkit::TableColumn::flexible(3);
    for (int i = 0; i < exams.size(); ++i)
        result.columns << pdfkit::TableColumn::flexible(1.3);
    result.columns << pdfkit::TableColumn::flexible(1.5) << pdfkit::TableColumn::flexible(1.2)
                   << pdfkit::TableColumn::flexible(1.3) << pdfkit::TableColumn::flexible(1.1);

    const pdfkit::TextStyle headingText = style(faces, 9, true, Qt::white);
    pdfkit::TableRow head;
    head.background = kHeadingBackground;
    head.cells << pdfkit::cell(QStringLiteral("#"), headingText) << pdfkit::cell(QStringLiteral("اسم الطالب"), headingText);
    // The exam's full mark goes in brackets on a second line, in a smaller size than the other
    // headings.
    for (const StudentExam& exam : exams)
        head.cells << pdfkit::cell(exam.examName + QLatin1Char('\n') + QLatin1Char('(') + fmt(exam.fullDegree) + QLatin1Char(')'),
                                   headingText.withSize(8));
    head.cells << pdfkit::cell(QStringLiteral("المجموع"), headingText) << pdfkit::cell(QStringLiteral("النسبة"), headingText)
               << pdfkit::cell(QStringLiteral("التقدير"), headingText) << pdfkit::cell(QStringLiteral("الحالة"), headingText);
    result.heading = head;

    const pdfkit::TextStyle plain = style(faces, 9);
    const pdfkit::TextStyle strong = style(faces, 9, true);
    for (int i = 0; i < rows.size(); ++i) {
        const grade_report::StudentAggregate& student = rows[i];
        const double percentage = student.percentage(exams);
        // The band follows from the percentage alone and the verdict from the threshold, so
        // changing the threshold moves the verdict but not the band.
        const grade_report::Band& band = grade_report::bandOf(percentage);
        pdfkit::TableRow line;
        // i starts at 0, so the second, fourth and later even rows are shaded. The same background
        // is used below to choose a readable ink.
        line.background = i % 2 == 1 ? kZebra : QColor(Qt::white);
        line.cells << pdfkit::cell(QString::number(i + 1), plain) << pdfkit::cell(student.name, plain, kStart);
        for (const StudentExam& exam : exams) {
            // Looked up with constFind so that a missing mark differs from a mark of 0: the first
            // prints a grey "-", the second prints as a number.
            const auto mark = student.degrees.constFind(exam.examId);
            line.cells << (mark == student.degrees.cend() ? pdfkit::cell(QStringLiteral("-"), plain.withColour(kMissing))
                                                          : pdfkit::cell(fmt(mark.value()), plain));
        }
        // Compares the percentage itself, not its printed text, and a student exactly on the
        // threshold passes: 50 against 50 is a pass.
        const bool pass = percentage >= threshold;
        // The band's hue, deep enough to read on the row's paper.
        const QColor bandInk = design::readableOn(band.colour, line.background.value_or(QColor(Qt::white)));
        line.cells << pdfkit::cell(fmt(student.totalDegree(exams)) + QLatin1Char('/') + fmt(student.totalFull(exams)), strong)
                   << pdfkit::cell(fmt(percentage) + QLatin1Char('%'), strong.withColour(bandInk))
                   << pdfkit::cell(band.name, strong.withColour(bandInk))
                   << pdfkit::cell(pass ? QStringLiteral("ناجح") : QStringLiteral("راسب"), strong.withColour(pass ? kPass : kFail));
        result.rows << line;
    }
    return result;
}

// The whole document, laid out and painted (on any thread).
pdfkit::PdfResult paper(const Faces& faces, const QImage& picture, const QString& title, const QString& subtitle,
                        const QList<StudentExam>& exams, const QList<grade_report::StudentAggregate>& rows,
                        double threshold, const QDate& today)
{
    using grade_report::fmt;
    // Computed from the same rows, exams and threshold as the table, so the boxes above and the
    // rows below describe the same students.
    const grade_report::ClassFigures figures = grade_report::figures(rows, exams, threshold);
    const int n = int(rows.size());

    pdfkit::Document doc({QPageSize(QPageSize::A4), exams.size() <= 4 ? QPageLayout::Portrait : QPageLayout::Landscape,
                          QMarginsF(kMargin, kMargin, kMargin, kMargin)});
    pdfkit::Footer footer;  // "n / N", centred
    footer.style = style(faces, 9, false, kMuted);
    footer.gap = 8;
    doc.setFooter(footer);

    doc.add(heading(faces, picture, today, title, subtitle));
    doc.add(pdfkit::gap(5));
    doc.add(pdfkit::rule(1.2, kReportTitle));
    doc.add(pdfkit::gap(4));

    QStringList names;
    // Each name is isolated so that Latin letters or digits in one exam's name do not reorder its
    // neighbours or the commas in the Arabic line.
    for (const StudentExam& exam : exams)
        names << bidi::isolate(exam.examName);
    doc.add(pdfkit::text(QStringLiteral("الامتحانات: ") + names.join(QStringLiteral("، ")), style(faces, 9, false, kExamNames),
                         kStart, pdfkit::Direction::RightToLeft));
    // The gap belongs to the remark and is added only with it, so a report without one has no
    // extra space.
    if (const std::optional<QString> remark = grade_report::yearsRemark(exams)) {
        doc.add(pdfkit::gap(3));
        doc.add(pdfkit::text(*remark, style(faces, 9, true, kExamNames), kStart, pdfkit::Direction::RightToLeft));
    }

    doc.add(pdfkit::gap(6));
    const QString percent(QLatin1Char('%'));
    // Equal flex values give the four boxes equal widths.
    doc.add(pdfkit::row({pdfkit::flex(statBox(faces, QStringLiteral("عدد الطلاب"), QString::number(n)), 1),
                         pdfkit::flex(statBox(faces, QStringLiteral("المعدل العام"), fmt(figures.average) + percent), 1),
                         pdfkit::flex(statBox(faces, QStringLiteral("نسبة النجاح"), fmt(figures.passRate) + percent), 1),
                         pdfkit::flex(statBox(faces, QStringLiteral("حد النجاح"), fmt(threshold) + percent), 1)},
                        0, pdfkit::Cross::Stretch));

    doc.add(pdfkit::gap(8));
    QList<pdfkit::NodePtr> bandTexts;
    for (int b = 0; b < grade_report::kBandCount; ++b) {
        const grade_report::Band& band = grade_report::bands()[b];
        // distribution and bands() are read with the same index, so both must keep the same band
        // order.
        const int count = figures.distribution[b];
        // The count becomes a double before dividing, since 3 / 12 in whole numbers would be 0
        // instead of 25 percent. With no students the share is 0 rather than a division by zero.
        const double share = n > 0 ? double(count) / n * 100.0 : 0.0;
        bandTexts << pdfkit::text(band.name + QStringLiteral(": ") + QString::number(count) + QStringLiteral(" (") + fmt(share)
                                      + QStringLiteral("%)"),
                                  // The band's hue, deep enough to read on white paper.
                                  style(faces, 9, false, design::readableOn(band.colour, Qt::white)), kStart,
                                  pdfkit::Direction::RightToLeft);
    }
    doc.add(pdfkit::flow(bandTexts, 14, 4));

    doc.add(pdfkit::gap(12));
    // With no rows the table consists of its heading alone.
    doc.add(table(faces, exams, rows, threshold));
    return doc.render();
}

} // namespace degree_report_layout

pdfkit::Recipe degreeReportRecipe(const QList<StudentExam>& exams, const QList<grade_report::StudentAggregate>& rows,
                                  double threshold, const QDate& today)
{
    using namespace degree_report_layout;

    // The four fonts and the logo are loaded one after another, and the first failure returns a
    // recipe with an empty job and that error. The document is therefore never laid out with a
    // face or the logo missing.
    const pdfkit::FontLoad regular = pdfkit::loadFont(QStringLiteral("assets/fonts/NotoSansArabic-Regular.ttf"));
    if (!regular.ok())
        return {{}, regular.error};
    const pdfkit::FontLoad bold = pdfkit::loadFont(QStringLiteral("assets/fonts/NotoSansArabic-Bold.ttf"));
    if (!bold.ok())
        return {{}, bold.error};
    // The Arabic faces have no Latin letters, digits' signs or brackets: those
    // come from Noto Sans, bundled too, never from whatever the system has.
    const pdfkit::FontLoad latin = pdfkit::loadFont(QStringLiteral("assets/fonts/NotoSans-Regular.ttf"));
    if (!latin.ok())
        return {{}, latin.error};
    const pdfkit::FontLoad latinBold = pdfkit::loadFont(QStringLiteral("assets/fonts/NotoSans-Bold.ttf"));
    if (!latinBold.ok())
        return {{}, latinBold.error};
    const pdfkit::ImageLoad logo = pdfkit::loadImage(QStringLiteral("assets/images/icon.png"));
    if (!logo.ok())
        return {{}, logo.error};
    Faces faces;
    // The order matters: the Arabic family comes first and the Latin one fills in the characters
    // it lacks.
    faces.regular.families = {regular.family, latin.family};
    faces.bold.families = {bold.family, latinBold.family};
    faces.bold.bold = true;
    // The settings are read here and not inside the job, which may run on another thread. A change
    // made after this point does not reach a printout already prepared.
    const QString title = appSettings().printHeaderTitle;
    const QString subtitle = appSettings().printHeaderSubtitle;
    const QImage picture = logo.image;
    // Everything is captured by value, so the job can run after the caller's lists are gone. Qt's
    // lists and images share their data, which keeps these copies cheap.
    return {[exams, rows, threshold, today, faces, picture, title, subtitle] {
                return paper(faces, picture, title, subtitle, exams, rows, threshold, today);
            },
            {}};
}

Result buildDegreeReportPdf(const QList<StudentExam>& exams, const QList<grade_report::StudentAggregate>& rows,
                            double threshold, const QDate& today)
{
    // Runs on the calling thread, so the call returns only once the document has been rendered or
    // has failed.
    const pdfkit::PdfResult pdf = degreeReportRecipe(exams, rows, threshold, today).run();
    if (!pdf.ok())
        return {{}, pdf.error};
    return {pdf.pdf, {}};
}

// Without filters, 3 exams on 7 March 2025 at 09:05 local time give
// "تقرير_الدرجات_3_امتحانات_2025-03-07_0905.pdf".
QString buildReportFileName(std::optional<int> classFilter, std::optional<int> subjectFilter,
                            const QList<StudentExam>& selected, const QDateTime& now)
{
    // Gives an empty text both when no filter is set and when the id is not in the list; the
    // callers below then leave the part out.
    const auto titleOf = [](const QList<LookupRow>& list, std::optional<int> id) -> QString {
        if (!id)
            return {};
        for (const LookupRow& entry : list)
            if (entry.id == *id)
                return entry.title;
        return {};
    };
    QStringList parts{QStringLiteral("تقرير_الدرجات")};
    const QString classPart = titleOf(classesList(), classFilter);
    if (!classPart.isEmpty())
        parts << classPart;
    const QString subjectPart = titleOf(subjectsList(), subjectFilter);
    if (!subjectPart.isEmpty())
        parts << subjectPart;
    // first() is reached only when there is exactly one exam; an empty selection takes the other
    // branch and is counted as 0.
    parts << (selected.size() == 1 ? selected.first().examName
                                   : QString::number(selected.size()) + QStringLiteral("_امتحانات"));
    // Converted first, so that a time given in UTC still yields the date and hour of the user's
    // own clock.
    const QDateTime local = now.toLocalTime();
    parts << QStringLiteral("%1-%2-%3_%4%5")
                 .arg(local.date().year())
                 .arg(local.date().month(), 2, 10, QLatin1Char('0'))
                 .arg(local.date().day(), 2, 10, QLatin1Char('0'))
                 .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                 .arg(local.time().minute(), 2, 10, QLatin1Char('0'));

    // Matches a whole run of characters that file names cannot hold, or blanks, so "A / B" becomes
    // "A_B" with a single underscore.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\s]+)"));
    static const QRegularExpression underscores(QStringLiteral("_{2,}"));
    QString name = parts.join(QLatin1Char('_'));
    name.replace(unsafe, QStringLiteral("_"));
    // Needed after the first replacement, which can put an underscore beside one already there:
    // "A_ B" turns into "A__B" and only here into "A_B".
    name.replace(underscores, QStringLiteral("_"));
    return name + QStringLiteral(".pdf");
}

} // namespace degree_report_pdf
