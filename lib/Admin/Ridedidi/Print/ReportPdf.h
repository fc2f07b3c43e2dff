#pragma once
// The student's weekly evaluation report as an A4 portrait PDF: the school's
// heading, a bar with the student, week and class, one block per section
// (a table rating each criterion beside a comment box) and the teacher and
// coordinator lines. Fonts and logo are read once per run; a failed read is
// tried again by the next document.

#include "Admin/Ridedidi/Print/StudentWeeklyReport.h"
#include "Services/Pdf/PdfKit.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QString>

#include <memory>

class QWidget;

namespace report_pdf {

// The three colours of a section's table.
struct SectionPalette {
    QColor header;
    QColor oddRow;   // first, third, ... criterion row
    QColor evenRow;  // second, fourth, ...

    static SectionPalette of(SectionTheme theme);
};

// The document's faces (font families) and logo.
struct ReportFonts {
    QString regular;    // Noto Naskh Arabic, the base face
    QString bold;       // its bold weight (the same family)
    QString symbols;    // Noto Sans Symbols 2: the tick
    QString latin;      // Noto Sans: Latin letters the Arabic faces lack
    QString latinBold;
    QImage logo;
};

struct FontsLoad {
    std::shared_ptr<const ReportFonts> fonts;
    QString error;  // printout_texts::assetsFailureText(why)
    bool ok() const { return fonts != nullptr; }
};

// The cached faces and logo, read first when nothing is cached; a failure
// leaves the cache empty.
FontsLoad loadReportFonts();
bool reportFontsCached();

struct Result {
    QByteArray pdf;
    QString error;
    int pageCount = 0;
    bool ok() const { return error.isEmpty() && !pdf.isEmpty(); }
};

// The whole report's recipe (pdfkit::buildAside): the faces read here, the
// pages built wherever it runs. The heading's school name is the English
// full-name setting.
pdfkit::Recipe recipe(const StudentWeeklyReport& report);
// The whole report as a PDF, made at once; writes no file.
Result build(const StudentWeeklyReport& report);

// A part of a file name: trimmed, without \ / : * ? " < > |, every run of
// white space one "_".
QString cleanNamePart(const QString& text);
// class_student_yyyy-MM-dd.pdf, both parts cleaned.
QString printFileName(const StudentWeeklyReport& report, const QDate& today);
// "Weekly_Report_" + the cleaned student name + ".pdf".
QString showFileName(const QString& studentName);

using SavedFile = pdfkit::SavedFile;
// Writes pdf as fileName in folder (replacing a file of that name); refuses a
// name that would leave the folder.
inline SavedFile saveInFolder(const QByteArray& pdf, const QString& fileName, const QString& folder = QDir::tempPath())
{
    return pdfkit::saveInFolder(pdf, fileName, folder);
}

// The two below belong to the screens' library (they push widgets).
//
// Builds the report off the window's thread (ShowPDF::buildFor) and pushes
// the print preview over context (named by printFileName on today's date);
// a red message on context when the document cannot be built. Nothing is
// pushed once context is hidden, nothing runs once it is gone. With done
// given, it is told whether the preview was pushed and the error instead of
// the message, for a caller that words it itself. false when nothing is
// built aside (pdfkit::buildAside).
// pressed (the print button, when given) is disabled while it builds.
bool printReport(QWidget* context, const StudentWeeklyReport& report, pdfkit::Shown done = {},
                 QWidget* pressed = nullptr);
// The same, first saving the document in the temporary folder under
// showFileName; the preview is named likewise. A failure is always the red
// message; done is told too.
bool showReport(QWidget* context, const StudentWeeklyReport& report, pdfkit::Shown done = {});

} // namespace report_pdf
